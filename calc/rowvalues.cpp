/*
 * Reads a box's text into inches or a count, and works out a row's weight, flute weight and
 * deflection by having barrelOf build a Barrel for the kernels.
 */
#include "rowvalues.h"

#include "barrel.h"
#include "kernels.h"
#include "materials.h"
#include "metric.h"

namespace calc {

double boxNumber(std::string_view text, bool length, bool metric, bool decimalComma)
{
    const double number = decimalComma ? TextToNumber(withDecimalPoint(text)) : TextToNumber(text);
    // A count passes unscaled; a metric length of "685.80" becomes 27 inches.
    return metric && length ? number / mmPerInch : number;
}

double rowFluteWeight(const BoxNumbers &n, bool fluted, const Material &material)
{
    return fluted ? fluteWeight(barrelOf(n, material)) : 0.0;
}

double rowWeight(const BoxNumbers &n, bool fluted, const Material &material)
{
    const Barrel barrel = barrelOf(n, material);
    return barrelWeight(barrel, fluted ? fluteVolume(barrel.flutes) : 0.0);
}

double rowDeflection(const BoxNumbers &n, bool straight, const Material &material)
{
    return deflection(barrelOf(n, material), straight);
}

} // namespace calc
