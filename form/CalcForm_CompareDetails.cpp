// Compare's lines beyond the table's columns: every figure Barrel Details
// gives, worked out for each row's own barrel (its boxes, flutes and
// material), in the units in force.
#include "CalcForm.h"

#include "BarrelDetails.h"
#include "metric.h"

#include <cmath>
#include <string>

namespace {

struct DetailsLine {
    const char *name;
    double calc::DetailsFigures::*figure;
    bool length; // in inches, shown in millimetres in those units
    int decimals, metricDecimals;
};
constexpr DetailsLine detailsLines[] = {
    {"First Natural Frequency (Hz)", &calc::DetailsFigures::firstFrequency, false, 1, 1},
    {"Second Natural Frequency (Hz)", &calc::DetailsFigures::secondFrequency, false, 1, 1},
    {"Muzzle Deflection Under 1 lb", &calc::DetailsFigures::tipDeflection, true, 6, 6},
    {"Self-Weight Sag", &calc::DetailsFigures::sag, true, 6, 6},
    {"Balance Point (from breech face)", &calc::DetailsFigures::balancePoint, true, 2, 1},
};

// Where the flutes end from the muzzle: Barrel Details' box as it opens
// (a row does not keep one).
constexpr double fluteEnd = 1.50;

} // namespace

std::vector<std::vector<std::string>> CalcForm::CompareDetailsLines(int a, int b)
{
    const auto figuresOf = [this](int row) {
        const std::optional<RowRecordView> record =
            rowRecords.Find(static_cast<std::size_t>(row), BarrelList->RowText(row));
        if (!record || record->IsContour() || record->Material() >= MaterialCount())
            return calc::DetailsFigures{};
        calc::BoxNumbers numbers{};
        for (std::size_t i = 0; i < inputBoxes; ++i)
            numbers[i] = record->Value(InputBox(i));
        return calc::barrelDetails(calc::barrelOf(numbers, MaterialAt(record->Material())), record->Fluted(),
                                   fluteEnd);
    };
    const calc::DetailsFigures first = figuresOf(a);
    const calc::DetailsFigures second = figuresOf(b);
    std::vector<std::vector<std::string>> lines;
    for (const DetailsLine &line : detailsLines) {
        const double scale = line.length && m_metric ? calc::mmPerInch : 1.0;
        const int decimals = m_metric ? line.metricDecimals : line.decimals;
        const std::string format = "%." + std::to_string(decimals) + "f";
        const auto text = [&](const calc::DetailsFigures &f) {
            return f.valid ? WString::Format(format.c_str(), f.*line.figure * scale).str() : std::string();
        };
        std::string name = line.name;
        if (line.length)
            name += m_metric ? " (mm)" : " (in)";
        std::vector<std::string> shown{name, text(first), text(second), "", ""};
        if (first.valid && second.valid) {
            const double x = first.*line.figure * scale;
            const double y = second.*line.figure * scale;
            double difference = y - x;
            if (WString::Format(format.c_str(), difference).str() == WString::Format(format.c_str(), -difference).str())
                difference = 0; // no "-0.0" for two equal figures
            shown[3] = WString::Format(format.c_str(), difference).str();
            if (x != 0 && std::isfinite(x) && std::isfinite(y))
                shown[4] = WString::Format("%.1f%%", (y - x) / x * 100).str();
        }
        lines.push_back(std::move(shown));
    }
    return lines;
}
