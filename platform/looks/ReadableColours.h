// The colours a window asked for, put into its widget's palette so that its
// text stays readable in every desktop look. Inside the platform layer only.
#pragma once

#include <QColor>
#include <QPalette>

#include <optional>

class QWidget;

namespace wlooks {

struct AskedColours {
    std::optional<QColor> back;
    std::optional<QColor> fore;
    // The text colour is a fixed one, not one of the look's own.
    bool fixedText = false;
};

// Gives `widget` the asked colours, worked out against the palette it had
// before any was set (`original`).
void ApplyReadableColours(QWidget *widget, const QPalette &original, const AskedColours &asked);

} // namespace wlooks
