// Images a style paints with, read before the first paint by the one reader
// they need, so that painting a window loads no image-format plugin. Inside
// the platform layer only.
#pragma once

class QWidget;

// For the style of `window`; does nothing for a style that has nothing of
// this kind, and nothing the second time.
void PrimeStyleImages(const QWidget *window);
