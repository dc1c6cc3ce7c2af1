// What a barrel is made of, as the weight and stiffness kernels use it. The
// stiffness formulas fold the modulus with the shop's pi into a few factors;
// they are computed here from the material, at compile time, and the steel of
// every result so far gives exactly the factors the shop has always used.
#pragma once

#include <string_view>

namespace calc {

struct Material {
    std::string_view name;
    double density;      // lb per cubic inch
    double youngsModulus; // psi
    // J/(kg K); 0 where unknown, as for a material of the user's own, which
    // then has no heat figure.
    double specificHeat = 0;
};

// Specific heats: steels 490 J/(kg K), the round figure the engineering
// tables give for carbon and low-alloy steel at room temperature (The
// Engineering ToolBox, "Specific Heat of Solids": steel 0.49 kJ/(kg K));
// the stainless and chrome-moly grades lie within a few per cent of it.
inline constexpr double steelSpecificHeat = 490.0;

inline constexpr Material steel{"steel", 0.276, 29.0e6, steelSpecificHeat};

// The pi of the stiffness formulas: a 15-digit decimal, not std::numbers::pi,
// whose last bits would change the printed deflections.
inline constexpr double stiffnessPi = 3.14159265358979;

// 3E, the tip load factor of a clamped beam: deflection = P L^3 / (3 E I).
constexpr double threeE(const Material &m) { return 3.0 * m.youngsModulus; }
// E pi, the taper integral's factor (I = pi r^4 / 4 folded in).
constexpr double ePi(const Material &m) { return m.youngsModulus * stiffnessPi; }
// 3E pi, the cylinder part's factor.
constexpr double threeEPi(const Material &m) { return threeE(m) * stiffnessPi; }

// Today's figures depend on these being the very doubles written before.
static_assert(threeE(steel) == 87000000.0);
static_assert(ePi(steel) == 91106186.95410392);
static_assert(threeEPi(steel) == 273318560.8623117);

} // namespace calc
