// Find Dimension for Weight on a shop contour: the length, start diameter or
// end diameter of one section that gives the barrel a chosen weight, all
// else kept. A straight section stays straight: its one diameter moves.
#pragma once

#include "material.h"
#include "shopcontour.h"

#include <cstddef>
#include <string>

namespace calc {

enum class ContourDimension { length, startDiameter, endDiameter };

struct ContourAnswer {
    bool found = false;
    double value = 0;   // in
    std::string reason; // why none, when not found
};

// The weight grows with each of the three, so the answer is the one value
// between the least the contour allows (above the bore, above nothing) and
// `most` inches whose weight is `weight`, to the last bit the search can
// tell apart.
ContourAnswer solveContour(const ShopContour &contour, const Material &material, double weight,
                           std::size_t section, ContourDimension dimension, double most = 100);

// The contour with the dimension set.
ShopContour withDimension(ShopContour contour, std::size_t section, ContourDimension dimension, double value);

} // namespace calc
