// The printed Barrel Details page beyond its lines of text: the unit of each
// box as typed, the barrel's weight and the weight its flutes take, and the
// side view with its main dimensions and a legend for the mode shape. Plain
// values; BarrelDetailsWindow prints them.
#pragma once

#include "BarrelDetails.h"
#include "WPictureContent.h"

#include <string>
#include <utility>
#include <vector>

// A box's text as the page prints it: a length with its unit ("27.0 in",
// "685.80 mm"); an empty text stays empty.
std::string withLengthUnit(const std::string &text, bool metric);

// "Barrel Weight" and "Flute Weight" as the form works them out (the shop's
// formulas), in pounds or kilograms as the form shows them; a flute weight
// while Flute on is not checked is said not to be taken off.
std::vector<std::pair<std::string, std::string>> detailsWeights(const calc::DetailsInput &in, bool metric);

// `drawing` (barrelDrawingContent) with the main dimensions drawn above it
// (thread, cylinder and taper lengths, their sum) and the cylinder and
// muzzle diameters, each figure with its unit, and the mode shape named.
WPictureContent dimensionedDrawing(WPictureContent drawing, const calc::DetailsInput &in,
                                   const calc::DetailsFigures &figures, bool metric);
