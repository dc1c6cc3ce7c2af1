#include "ReadableColours.h"

#include "Contrast.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <utility>

namespace wlooks {

namespace {

// The palette roles a widget draws its text with: boxes and lists on their
// base, buttons on their face, everything else on the window colour.
std::pair<QPalette::ColorRole, QPalette::ColorRole> textRoles(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractItemView *>(w))
        return {QPalette::Base, QPalette::Text};
    if (qobject_cast<const QPushButton *>(w))
        return {QPalette::Button, QPalette::ButtonText};
    return {QPalette::Window, QPalette::WindowText};
}

} // namespace

void ApplyReadableColours(QWidget *w, const QPalette &original, const AskedColours &asked)
{
    const auto [backRole, textRole] = textRoles(w);
    QColor back = asked.back ? *asked.back : original.color(backRole);
    const QColor text = asked.fore ? *asked.fore : original.color(textRole);

    // The colours stay the ones asked for as long as the text on them can be
    // read. A fixed text colour is made for the light tooltip colour of the
    // classic desktop and goes on that when the look's own colour is too
    // dark for it; a text in one of the look's colours keeps the background's
    // hue, lighter or darker.
    if (contrastRatio(back, text) < minimumContrast) {
        const QColor classicInfo(0xFF, 0xFF, 0xE1);
        back = asked.fixedText && contrastRatio(classicInfo, text) >= minimumContrast
                   ? classicInfo
                   : readableBackground(back, text);
    }

    QPalette palette = original;
    if (asked.back || back != original.color(backRole)) {
        palette.setColor(QPalette::Base, back);
        palette.setColor(QPalette::Window, back);
        palette.setColor(QPalette::Button, back);
        // Labels paint no background of their own unless told to.
        if (qobject_cast<QLabel *>(w))
            w->setAutoFillBackground(true);
    }
    if (asked.fore) {
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::ButtonText, text);
    }
    w->setPalette(palette);
}

} // namespace wlooks
