// The printed pages without a printer: the page text built from the date and
// the result rows laid out under their headings, that text cut into lines,
// and where each line is drawn.
// A table longer than a page goes on to further pages, each headed like the
// first, so no row is lost. The print handler does only the platform part
// (dialog, canvas, the font's metrics, the printable height) and hands each
// page's placed lines to the canvas, so every character and every position
// on every page can be checked here without a toolkit.
#pragma once

#include "date.h"
#include "pagetext.h"
#include "printorder.h"
#include "sheet.h"
#include "tablehead.h"
#include "tablerow.h"
