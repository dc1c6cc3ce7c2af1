/*
 * Turns a shop contour into the three figures of a results row, formats them as table fields or
 * list text, and checks a saved row by working it out again. The same two field formatters serve
 * both writing and checking, so a change to their digits or units makes rows saved earlier fail
 * the check.
 */
#include "contourrow.h"

#include "contourfile.h"
#include "metric.h"

#include "WString.h"

#include <algorithm>

namespace calc {

ContourRowMade contourRowFigures(const ShopContour &contour, const Material &material)
{
    const ContourFigures all = contourFigures(contour, material);
    if (!all.valid)
        return {std::nullopt, all.reason};
    return {ContourRowFigures{all.weight, all.fluteWeight, all.tipDeflection}, {}};
}

std::string contourRowWeightField(double pounds, bool metric)
{
    return WString::Format("%.2f", metric ? pounds * kgPerLb : pounds).str();
}

std::string contourRowDeflectionField(double inches, bool metric)
{
    // The digits the form's own rows give their deflection.
    const std::string inchText = WString::Format("%6.6f", inches).str();
    return metric ? sameDigits(inches * mmPerInch, inchText) : inchText;
}

std::string contourRowText(std::string_view name, const ContourRowFigures &figures, bool metric, bool decimalComma)
{
    const Units &units = metric ? millimetresKilograms : inchesPounds;
    // Applied to each number alone, since replacing over the finished text would also change
    // points in the name and the units.
    const auto number = [decimalComma](std::string text) {
        if (decimalComma)
            std::replace(text.begin(), text.end(), '.', ',');
        return text;
    };
    std::string text = "Contour \"";
    text.append(name);
    text += "\": Weight = " + number(contourRowWeightField(figures.weight, metric)) + " ";
    text.append(units.weightShown);
    text += " Flute Weight = " + number(contourRowWeightField(figures.fluteWeight, metric)) + " ";
    text.append(units.weightShown);
    text += " Deflection = " + number(contourRowDeflectionField(figures.deflection, metric)) + " ";
    text.append(units.length);
    return text;
}

ContourRowRead readContourRow(std::string_view field, const Material &material, std::string_view weight,
                              std::string_view fluteWeight, std::string_view deflection, bool metric)
{
    ContourRowRead out;
    ContourRead read = readContour(field);
    if (!read.contour) {
        out.reason = "its contour's line " + std::to_string(read.line) + " " + read.reason;
        return out;
    }
    const ContourRowMade made = contourRowFigures(*read.contour, material);
    if (!made.figures) {
        out.reason = "its contour gives no figures: " + made.reason;
        return out;
    }
    const ContourRowFigures &f = *made.figures;
    // Compared as text at the shown precision: a computed 6.684 lb matches "6.68", while "6.680"
    // does not. The metric flag must be the one the fields were written with.
    if (contourRowWeightField(f.weight, metric) != weight || contourRowWeightField(f.fluteWeight, metric) != fluteWeight
        || contourRowDeflectionField(f.deflection, metric) != deflection) {
        out.reason = "its figures are not those of its contour";
        return out;
    }
    // Set only after every check, so a refused row carries a reason and no contour. The figures
    // kept are the recomputed ones at full precision, not the rounded fields.
    out.contour = std::move(read.contour);
    out.figures = f;
    return out;
}

} // namespace calc
