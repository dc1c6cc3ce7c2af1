#include "classrules.h"

#include "materials.h"
#include "shopcontour.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace calc {
namespace {

// The rifle weight limits in kilograms of the F-class rules.
constexpr double pounds(double kg) { return kg / kgPerPound; }

} // namespace

const std::vector<ClassRule> &listedClassRules()
{
    // Benchrest rule 2.3 (the same figures in WBSF Heavy Varmint and IBS
    // Varmint for Score): 1.250 in for 5 in from the bolt face, then no more
    // than a straight taper to .900 at 29 in. Light Varmint is held to the
    // same barrel. Hunter: 1.250 at 4 in to .750 at 26 in.
    static const std::vector<EnvelopePoint> benchrest{{0, 1.250}, {5, 1.250}, {29, 0.900}};
    static const std::vector<ClassRule> rules{
        {"Heavy Varmint (NBRSA, WBSF)", benchrest, 13.5},
        {"Light Varmint (NBRSA, IBS)", benchrest, 10.5},
        {"Varmint for Score (IBS)", benchrest, 13.5},
        {"Hunter (IBS)", {{0, 1.250}, {4, 1.250}, {26, 0.750}}, 10.0},
        {"F-TR (with bipod)", {}, pounds(8.25)},
        {"F-Open", {}, pounds(10.0)},
        {"F-Standard", {}, pounds(8.0)},
        {"PRS Sportsman Division", {}, 13.0},
    };
    return rules;
}

double allowedDiameter(const ClassRule &rule, double x)
{
    const std::vector<EnvelopePoint> &e = rule.envelope;
    if (e.empty())
        return std::numeric_limits<double>::infinity();
    if (e.size() == 1 || x <= e.front().x)
        return e.front().diameter;
    std::size_t i = 1;
    while (i + 1 < e.size() && x > e[i].x)
        ++i;
    const EnvelopePoint &a = e[i - 1], &b = e[i];
    return a.diameter + (b.diameter - a.diameter) * (x - a.x) / (b.x - a.x);
}

ClassVerdict checkClass(const ClassRule &rule, const Contour &sections, double barrelWeight, double partsWeight)
{
    ClassVerdict v;
    v.envelope = !rule.envelope.empty();
    bool fits = true;
    if (v.envelope && !sections.empty()) {
        // Both outlines are straight between their points, so the margin is
        // least at a point of one of them: each section's two ends (both
        // sides of a step) and each envelope point along the barrel.
        bool first = true;
        auto at = [&](double x, double diameter) {
            const double margin = allowedDiameter(rule, x) - diameter;
            if (first || margin < v.margin) {
                v.margin = margin;
                v.worstStation = x;
                first = false;
            }
        };
        const double L = contourLength(sections);
        double x = 0;
        for (const Section &s : sections) {
            at(x, s.startDiameter);
            for (const EnvelopePoint &p : rule.envelope)
                if (p.x > x && p.x < x + s.length)
                    at(p.x, s.startDiameter + (s.endDiameter - s.startDiameter) * (p.x - x) / s.length);
            x += s.length;
            at(&s == &sections.back() ? L : x, s.endDiameter);
        }
        fits = v.margin >= -envelopeTolerance;
    }
    v.limited = rule.rifleWeight > 0;
    if (v.limited)
        v.weightLeft = rule.rifleWeight - barrelWeight - partsWeight;
    v.pass = fits && (!v.limited || v.weightLeft >= 0);
    return v;
}

std::string envelopeReason(std::string_view text, std::vector<EnvelopePoint> &points)
{
    std::vector<EnvelopePoint> read;
    std::vector<double> numbers;
    const char *p = text.data(), *end = text.data() + text.size();
    auto skip = [&] {
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
    };
    for (;;) {
        skip();
        if (p == end)
            break;
        double value = 0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || !std::isfinite(value))
            return "The envelope is pairs of numbers, \"x diameter\", separated by commas.";
        p = next;
        numbers.push_back(value);
        skip();
        if (p < end && (*p == ',' || *p == ';')) {
            if (numbers.size() % 2)
                return "Each point of the envelope is two numbers, \"x diameter\".";
            ++p;
        }
    }
    if (numbers.size() % 2)
        return "Each point of the envelope is two numbers, \"x diameter\".";
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        const EnvelopePoint point{numbers[i], numbers[i + 1]};
        if (point.x < 0 || !(point.diameter > 0))
            return "An envelope point lies before the bolt face or has no diameter.";
        if (!read.empty() && !(point.x > read.back().x))
            return "The envelope's points must go forward from the bolt face.";
        read.push_back(point);
    }
    points = std::move(read);
    return {};
}

std::string envelopeText(const std::vector<EnvelopePoint> &points)
{
    std::string text;
    for (const EnvelopePoint &p : points) {
        if (!text.empty())
            text += ", ";
        text += shortNumber(p.x) + " " + shortNumber(p.diameter);
    }
    return text;
}

} // namespace calc
