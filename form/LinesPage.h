// A page of text lines of a window beside the form (a title line as the
// table's page has, then "name: value" lines, a drawing below them), printed
// through the form's print dialog once the user has answered it.
#pragma once

#include "WPictureContent.h"
#include "WPrinterCanvas.h"

#include <string>
#include <string_view>
#include <vector>

// The company and the date, as the table's page heads its pages.
std::string pageTitleLine(std::string_view date);
// "name:" padded to a column, then the value.
std::string pageFieldLine(const std::string &name, const std::string &value);
// Prints `lines` as one page, as many copies as the user chose, on the
// canvas attached to the answered dialog, with `drawing` below them as wide
// as the column and two fifths as high; what went wrong, or empty.
std::string printLinesPage(WPrinterCanvas &canvas, const WString &document, const std::vector<std::string> &lines,
                           const WPictureContent *drawing = nullptr);
