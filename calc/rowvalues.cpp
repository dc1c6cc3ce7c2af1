/*
 * Reads box texts as inches or counts, then picks those numbers by box index as arguments for the
 * shared weight and deflection formulas.
 */
#include "rowvalues.h"

#include "kernels.h"
#include "materials.h"
#include "metric.h"

namespace calc {

double boxNumber(std::string_view text, bool length, bool metric, bool decimalComma)
{
    // The comma is replaced first because the conversion stops at one: "1,5" would read as 1.
    const double number = decimalComma ? TextToNumber(withDecimalPoint(text)) : TextToNumber(text);
    return metric && length ? number / mmPerInch : number;
}

namespace {

double volumeOf(const BoxNumbers &n)
{
    return fluteVolume(n[inNumFlutes], n[inFluteWidth], n[inFluteDepth], n[inFluteLength]);
}

} // namespace

double rowFluteWeight(const BoxNumbers &n, bool fluted, const Material &material)
{
    return fluted ? volumeOf(n) * material.density : 0.0;
}

double rowWeight(const BoxNumbers &n, bool fluted, const Material &material)
{
    // A plain barrel passes zero volume, so whatever its flute boxes hold cannot reach the weight.
    return barrelWeight(dimensionsOf(n), fluted ? volumeOf(n) : 0.0, material);
}

double rowDeflection(const BoxNumbers &n, bool straight, const Material &material)
{
    return straight ? straightDeflection(n[inCylLength], n[inCylDiameter], n[inBoreSize], material)
                    : taperedDeflection(n[inTaperLength], n[inCylLength], n[inCylDiameter], n[inMuzDiameter],
                                        n[inBoreSize], material);
}

} // namespace calc
