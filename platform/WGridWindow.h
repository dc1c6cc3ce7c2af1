// WGridWindow: a modeless window of its own showing a grid of texts under
// headings, read-only (a QTableWidget), with Copy (Ctrl+C) putting the whole
// grid on the clipboard as tab-separated lines under the heading line.
// Escape and Ctrl+W close it.
#pragma once

#include "WWindow.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class WGridWindow : public WWindow {
public:
    WGridWindow();
    ~WGridWindow() override;

    // Shows the grid in front of `owner`'s window, in a window made at the
    // first call and reused after; `right` says which columns hold numbers
    // (right-aligned in a fixed face).
    void Show(WWindow *owner, std::string_view name, std::string_view title, const std::vector<std::string> &headings,
              const std::vector<std::vector<std::string>> &rows, const std::vector<bool> &right);
    bool IsOpen() const;
    // Marks the lines given (from 0) as the ones to look at: drawn in bold,
    // with `note` as their tool tip and in what screen readers announce.
    void MarkLines(const std::vector<int> &lines, std::string_view note);
    // The grid as Copy puts it on the clipboard.
    std::string Text() const;

protected:
    bool Accepts(QWidget *widget) const override;

private:
    // Grows the window to show every column and line, as the screen allows.
    void FitWindow();
    struct Private;
    std::unique_ptr<Private> d;
};
