// calc::TextToNumber on any bytes, against two references: strtod in the
// "C" locale applied to the longest decimal prefix found by a scanner of
// its own (below), and, where the text cannot hold strtod's inf, nan or hex
// forms, strtod applied to the whole text.
#include "fuzz_support.h"

#include "kernels.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The decimal prefix as a state machine: blanks* sign? (digits '.'? digits*
// | '.' digits) (e sign? digits)?, the longest accepted run wins. Kept
// table-driven on purpose, unlike the kernel's straight-line scan.
enum State : std::uint8_t { Blank, Sign, Whole, Point, Fraction, LonePoint, Exp, ExpSign, ExpDigits, Dead };
enum Class : std::uint8_t { CBlank, CSign, CDigit, CPoint, CExp, COther };

constexpr std::array<std::array<State, 6>, 9> next = {{
    //            blank  sign     digit      point      exp   other
    /* Blank */ {{Blank, Sign, Whole, LonePoint, Dead, Dead}},
    /* Sign */ {{Dead, Dead, Whole, LonePoint, Dead, Dead}},
    /* Whole */ {{Dead, Dead, Whole, Point, Exp, Dead}},
    /* Point */ {{Dead, Dead, Fraction, Dead, Exp, Dead}},
    /* Fraction */ {{Dead, Dead, Fraction, Dead, Exp, Dead}},
    /* LonePoint */ {{Dead, Dead, Fraction, Dead, Dead, Dead}},
    /* Exp */ {{Dead, ExpSign, ExpDigits, Dead, Dead, Dead}},
    /* ExpSign */ {{Dead, Dead, ExpDigits, Dead, Dead, Dead}},
    /* ExpDigits */ {{Dead, Dead, ExpDigits, Dead, Dead, Dead}},
}};

bool accepting(State s) { return s == Whole || s == Point || s == Fraction || s == ExpDigits; }

Class classOf(char ch)
{
    if (std::string_view(" \t\n\v\f\r").find(ch) != std::string_view::npos)
        return CBlank;
    if (ch == '+' || ch == '-')
        return CSign;
    if (ch >= '0' && ch <= '9')
        return CDigit;
    if (ch == '.')
        return CPoint;
    if (ch == 'e' || ch == 'E')
        return CExp;
    return COther;
}

double reference(std::string_view text)
{
    State state = Blank;
    std::size_t numberStart = 0;
    std::size_t acceptedEnd = 0;
    bool accepted = false;
    for (std::size_t i = 0; i < text.size() && state != Dead; ++i) {
        if (state == Blank)
            numberStart = i;
        state = next[state][classOf(text[i])];
        if (state != Dead && accepting(state)) {
            acceptedEnd = i + 1;
            accepted = true;
        }
    }
    if (!accepted)
        return 0.0;
    return fuzz::cStrtod(std::string(text.substr(numberStart, acceptedEnd - numberStart)));
}

std::string shown(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g (0x%016llx)", value,
                  static_cast<unsigned long long>(fuzz::bitsOf(value)));
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const double got = calc::TextToNumber(text);

    const double expected = reference(text);
    if (fuzz::bitsOf(got) != fuzz::bitsOf(expected))
        fuzz::fail("TextToNumber against strtod of the decimal prefix", shown(got), shown(expected));

    // strtod on the whole text stops at the first NUL and reads the same
    // prefix, as long as none of its other forms can start.
    if (text.find_first_of("xXiInN") == std::string_view::npos) {
        const double whole = fuzz::cStrtod(std::string(text));
        if (fuzz::bitsOf(got) != fuzz::bitsOf(whole))
            fuzz::fail("TextToNumber against strtod of the whole text", shown(got), shown(whole));
    }
    return 0;
}
