// The barrel of the form's boxes as the window opens (the texts of
// form/ID_CalcForm.json), its flutes included but Flute on not checked: the
// sample that the kernel tests and the benchmarks both start from. What a
// test expects of it, it states itself, as literals.
#pragma once

#include "BarrelDetails.h"

namespace samples {

inline calc::DetailsInput openingBarrel()
{
    calc::DetailsInput in;
    in.barrelLength = 27.0;
    in.boreSize = 0.308;
    in.threadLength = 1.0;
    in.cylLength = 5.0;
    in.taperLength = 19.0;
    in.threadDiameter = 1.0;
    in.cylDiameter = 1.2;
    in.muzDiameter = 0.825;
    in.numFlutes = 6;
    in.fluteWidth = 0.219;
    in.fluteDepth = 0.125;
    in.fluteLength = 18.0;
    return in;
}

} // namespace samples
