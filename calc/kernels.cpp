#include "kernels.h"

#include "scanner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <locale.h>
#include <stdlib.h>

namespace calc {

namespace {

// Where the first digit other than '0' is, in a run of digits.
std::size_t firstNonZero(std::string_view digits)
{
    static constexpr char zeros[] = "00000000";
    std::size_t i = 0;
    while (i + 8 <= digits.size() && std::memcmp(digits.data() + i, zeros, 8) == 0)
        i += 8;
    for (; i < digits.size(); ++i)
        if (digits[i] != '0')
            return i;
    return std::string_view::npos;
}

// The toolkit sets the process locale from the environment, where the decimal
// point may be ','; the conversion always uses one "C" locale instead,
// created once and kept for the life of the process. The Windows C runtime
// has the same per-call locale under its own names.
#ifdef _WIN32
double strtodC(const char *text)
{
    static const _locale_t c = _create_locale(LC_ALL, "C");
    return _strtod_l(text, nullptr, c);
}
#else
double strtodC(const char *text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text, nullptr, c);
}
#endif

// Plain powers by repeated multiplication, fully determined by IEEE rounding.
double cube(double x) { return x * x * x; }
double fourth(double x) { return x * x * x * x; }

} // namespace

namespace {

constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common box text in one pass: blanks, a sign, at most 15 digits with at
// most one point, and no exponent behind them. The digits read as one
// integer below 10^15 and the point's place as a power of ten up to 10^15
// are both doubles exactly, so one divide rounds once and gives the
// correctly rounded value, the one the full reading below gives too. False
// for any other text, which that reading takes.
bool shortDecimal(std::string_view text, double &value)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::uint64_t integer = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (isDigit(ch)) {
            if (++digits > 15)
                return false;
            integer = integer * 10 + static_cast<std::uint64_t>(ch - '0');
            decimals += point;
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0 || (i < text.size() && (text[i] == 'e' || text[i] == 'E')))
        return false;
    const double exact = static_cast<double>(integer) / powersOfTen[decimals];
    value = negative ? -exact : exact;
    return true;
}

} // namespace

double TextToNumber(std::string_view text)
{
    if (double value; shortDecimal(text, value))
        return value;
    const ScannedNumber number = scanNumber(text);
    if (number.begin == number.end)
        return 0.0;
    const bool negative = number.negative;
    std::string_view whole = number.whole;
    std::string_view fraction = number.fraction;
    const long long exponent = number.exponent;

    // The value is the digits of both parts read as one integer, times
    // 10^(exponent - fraction digits). Leading zeros do not count, and only
    // the first maxDigits significant digits are handed on: 767 decide the
    // rounding of any double, and beyond them only whether some digit is not
    // zero, which one sticky digit stands for. So a box of 32,767 digits
    // costs hardly more than a short one.
    long long scale = exponent - static_cast<long long>(fraction.size());
    const std::size_t zeros = firstNonZero(whole);
    if (zeros == std::string_view::npos) {
        whole = {};
        const std::size_t fractionZeros = firstNonZero(fraction);
        fraction = fractionZeros == std::string_view::npos ? std::string_view() : fraction.substr(fractionZeros);
    } else {
        whole = whole.substr(zeros);
    }
    if (whole.empty() && fraction.empty())
        return negative ? -0.0 : 0.0;

    // Most box texts have a few digits: read as one integer below 10^15 and
    // a power of ten up to 10^22, both doubles exactly, so one multiply or
    // divide rounds once and gives the correctly rounded value strtod gives
    // too, without building its text. The sort of a table by a box's column
    // reads a million of them.
    if (whole.size() + fraction.size() <= 15 && scale >= -22 && scale <= 22) {
        const auto &powers = powersOfTen;
        std::uint64_t integer = 0;
        for (const char digit : whole)
            integer = integer * 10 + static_cast<std::uint64_t>(digit - '0');
        for (const char digit : fraction)
            integer = integer * 10 + static_cast<std::uint64_t>(digit - '0');
        const double exact = static_cast<double>(integer);
        const double value = scale < 0 ? exact / powers[-scale] : exact * powers[scale];
        return negative ? -value : value;
    }

    constexpr std::size_t maxDigits = 800;
    std::string digits;
    digits.reserve(maxDigits + 24);
    if (negative)
        digits += '-';
    const std::size_t fromWhole = std::min(whole.size(), maxDigits);
    const std::size_t fromFraction = std::min(fraction.size(), maxDigits - fromWhole);
    digits.append(whole.substr(0, fromWhole));
    digits.append(fraction.substr(0, fromFraction));
    const std::string_view restWhole = whole.substr(fromWhole);
    const std::string_view restFraction = fraction.substr(fromFraction);
    if (!restWhole.empty() || !restFraction.empty()) {
        scale += static_cast<long long>(restWhole.size() + restFraction.size());
        if (firstNonZero(restWhole) != std::string_view::npos
            || firstNonZero(restFraction) != std::string_view::npos) {
            // One more digit, not zero, one place further down.
            digits += '1';
            --scale;
        }
    }
    digits += 'e';
    digits += std::to_string(scale);
    // strtod only ever sees digits and an exponent, so its inf, nan and hex
    // forms cannot occur; it supplies the correctly rounded value, +-inf on
    // overflow and 0 or a denormal on underflow.
    return strtodC(digits.c_str());
}

double fluteVolume(double numFlutes, double fluteWidth, double fluteDepth, double fluteLength)
{
    const double r = fluteWidth * 0.5;
    double one;
    // False for a NaN width or depth, which then takes the rectangle branch.
    if (r >= fluteDepth) {
        const double d = fluteDepth;
        const double c = 1 - d / r;
        const double h = c * c; // the exact square, as a correctly rounded pow(c, 2.0) gives
        const double s = std::sqrt(1 - h);
        const double k = std::sqrt((r * 2.0 - d) * d);
        // Not atan2: at depth 0, s is 0, c / s is +inf and a is pi/2, so the
        // rounded 1.5708 below leaves a tiny positive angle, not 0.
        const double a = std::atan(c / s);
        const double phi = 1.5708 - a;
        // The sector goes through degrees and back (114.6, 0.01745); these
        // rounded factors, not 360/pi and pi/180, give the shop's figures.
        const double area = ((r * 0.01745) * (phi * 114.6) * r - (k * 2.0) * (r - d)) * 0.5;
        one = area * fluteLength;
    } else {
        one = (fluteDepth - r) * fluteWidth * fluteLength + (r * (r * 3.1416)) * 0.5 * fluteLength;
    }
    return one * numFlutes;
}

double straightDeflection(double cylLength, double cylDiameter, double boreSize, const Material &material)
{
    // P L^3 / (3 E I) with P = 1 lb, I = pi (D^4 - b^4) / 64.
    const double i = (fourth(cylDiameter) - fourth(boreSize)) * stiffnessPi * 0.015625;
    return (cube(cylLength) * 1.0) / (i * threeE(material));
}

double taperedDeflection(double taperLength, double cylLength, double cylDiameter, double muzDiameter,
                         double boreSize, const Material &material)
{
    const double rb4 = fourth(boreSize * 0.5);
    const double rm = muzDiameter * 0.5;
    const double rc = cylDiameter * 0.5;

    // The taper, x from the muzzle: x^2 / (E I(x)) by the trapezoid rule over
    // 100 intervals. x grows by repeated addition of dx, so the last sample is
    // not exactly at taperLength; that drift is part of the figures. With no
    // taper every sample would be 0/0, and the limit is no taper part at all.
    double taper = 0.0;
    if (taperLength != 0) {
        const double dx = taperLength / 100.0;
        const double drop = rc - rm;
        double x = 0.0;
        double sum = 0.0;
        double first = 0.0;
        double last = 0.0;
        for (int sample = 0; sample <= 100; ++sample) {
            const double r = (drop * x) / taperLength + rm;
            const double q = (x * 4.0 * x) / ((fourth(r) - rb4) * ePi(material));
            sum = q * 2.0 + sum;
            if (sample == 0)
                first = q;
            last = q;
            x += dx;
        }
        // Every sample was added twice; the ends weigh half.
        taper = (sum - first - last) * dx * 0.5;
    }

    // The cylinder in closed form from taperLength to the clamp.
    const double cylinder = ((cube(taperLength + cylLength) - cube(taperLength)) * 4.0)
                            / ((fourth(rc) - rb4) * threeEPi(material));
    return taper + cylinder;
}

} // namespace calc
