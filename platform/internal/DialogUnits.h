// Dialog units and window placement, as plain integer arithmetic so that the
// rules can be checked without a screen. A dialog unit is a quarter of the
// dialog font's average character width horizontally and an eighth of its
// height vertically.
#pragma once

struct WRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct WBaseUnits {
    int x = 0; // average character width, pixels
    int y = 0; // character height, pixels
};

// widthOf52Letters: the advance of "A..Za..z" in the dialog font.
constexpr WBaseUnits DialogBaseUnits(int widthOf52Letters, int fontHeight)
{
    return {(widthOf52Letters / 26 + 1) / 2, fontHeight};
}

// n * numerator / denominator rounded to the nearest integer, halves away from zero.
constexpr int MulDivRound(int n, int numerator, int denominator)
{
    const long long product = static_cast<long long>(n) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

constexpr WRect DialogUnitsToPixels(const WRect &units, WBaseUnits base)
{
    return {MulDivRound(units.left, base.x, 4), MulDivRound(units.top, base.y, 8), MulDivRound(units.width, base.x, 4),
            MulDivRound(units.height, base.y, 8)};
}

// Where a window of the given size goes when centred on `area`: the halves
// round toward zero; a window that would reach past the right (bottom) edge
// is moved back inside, and a negative left (top) edge becomes 0.
constexpr WRect CentredIn(const WRect &area, int width, int height)
{
    int left = area.left + (area.width - width) / 2;
    int top = area.top + (area.height - height) / 2;
    if (left + width > area.left + area.width)
        left = area.left + area.width - width;
    if (left < 0)
        left = 0;
    if (top + height > area.top + area.height)
        top = area.top + area.height - height;
    if (top < 0)
        top = 0;
    return {left, top, width, height};
}
