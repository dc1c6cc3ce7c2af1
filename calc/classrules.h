// The competition classes a barrel is turned for, as a table of rules: the
// largest diameter allowed along the barrel (x from the bolt face, which is
// the barrel's breech face) and the rifle's weight limit; a rule of the
// shop's own is one more row. The check says pass or fail, the worst
// station and its margin, and the weight left for the rest of the rifle.
#pragma once

#include "contour.h"

#include <string>
#include <string_view>
#include <vector>

namespace calc {

struct EnvelopePoint {
    double x;        // in from the bolt face
    double diameter; // the largest allowed there, in
    friend bool operator==(const EnvelopePoint &, const EnvelopePoint &) = default;
};

struct ClassRule {
    std::string name;
    // Straight between the points, held at the first point's diameter
    // before it, and past the last on the line of the last two (a rule
    // that defines a taper to a point at some length defines the line).
    // Empty: no diameter limit.
    std::vector<EnvelopePoint> envelope;
    double rifleWeight = 0; // lb, the rifle's limit; 0 for none
    friend bool operator==(const ClassRule &, const ClassRule &) = default;
};

// The classes the shop turns for, in the order offered.
const std::vector<ClassRule> &listedClassRules();

// The largest diameter `rule` allows x inches from the bolt face; infinite
// where it sets none.
double allowedDiameter(const ClassRule &rule, double x);

struct ClassVerdict {
    bool pass = false;
    bool envelope = false;    // the rule limits the diameter
    double worstStation = 0;  // in from the breech face, where the margin is least
    double margin = 0;        // in, allowed less turned there; below 0 is over
    bool limited = false;     // the rule limits the rifle's weight
    double weightLeft = 0;    // lb, the limit less the barrel and the parts entered
};

// A margin this far below 0 is still a pass: a millionth of a thousandth,
// well under any gauge, keeps rounding from failing a barrel turned to the line.
inline constexpr double envelopeTolerance = 1e-9;

// The barrel's sections against the rule, and the rifle's weight: the barrel
// (with its device) and `partsWeight` lb for action, stock, scope and the rest.
ClassVerdict checkClass(const ClassRule &rule, const Contour &sections, double barrelWeight, double partsWeight);

// A shop's envelope as typed: "x diameter" pairs in inches separated by ','
// or ';' ("0 1.25, 5 1.25, 29 0.9"), x rising. Empty text is no envelope.
// Why it is none, or empty, the points then in `points`.
std::string envelopeReason(std::string_view text, std::vector<EnvelopePoint> &points);
// The envelope as envelopeReason reads it back exactly.
std::string envelopeText(const std::vector<EnvelopePoint> &points);

} // namespace calc
