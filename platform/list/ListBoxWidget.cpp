#include "ListBoxWidget.h"

#include "TextRowModel.h"
#include "VisibleText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// The row as drawn: each space-separated word a first-strong isolate, so a
// right-to-left word reads right to left in its place and moves no number
// around it, and the row keeps its columns left to right. The row never
// holds an isolate of its own (a pasted one shows as a stand-in), so nothing
// can end one early.
QString isolated(const QString &row)
{
    return QString::fromStdString(wtext::isolatedWords(row.toStdString()));
}

class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = isolated(option->text);
        option->direction = Qt::LeftToRight;
    }
};

// The tooltip of a row: its words, each isolated, in lines that break only
// at spaces, none wider than `width` in the tip's font and no more of them
// than `lines`. A word wider than a whole line is cut where it reaches the
// edge, as nothing else keeps it on the screen; each line keeps the spaces
// that end it, so the lines joined are the row.
QString tipText(const QString &row, const QFontMetrics &metrics, int width, int lines, int *linesUsed)
{
    QStringList out{QString()};
    const auto fits = [&](const QString &text) { return metrics.horizontalAdvance(isolated(text)) <= width; };
    qsizetype at = 0;
    while (at < row.size()) {
        const bool space = row[at] == u' ';
        qsizetype end = at;
        while (end < row.size() && (row[end] == u' ') == space)
            ++end;
        QString word = row.mid(at, end - at);
        at = end;
        if (space || fits(out.last() + word)) {
            out.last() += word;
            continue;
        }
        if (!out.last().isEmpty())
            out.append(QString());
        while (!fits(word)) {
            qsizetype cut = 1;
            while (cut < word.size() && fits(word.left(cut + 1)))
                ++cut;
            out.last() = word.left(cut);
            out.append(QString());
            word = word.mid(cut);
        }
        out.last() = word;
    }
    if (out.size() > lines) {
        out.resize(std::max(lines, 1));
        out.last() += QChar(0x2026);
    }
    *linesUsed = static_cast<int>(out.size());
    QStringList html;
    for (const QString &line : out)
        html << isolated(line).toHtmlEscaped();
    // Kept as laid out here: the tip itself wraps nothing more.
    return QStringLiteral("<p style='white-space:pre'>") + html.join(QStringLiteral("<br/>")) +
           QStringLiteral("</p>");
}

} // namespace

ListBoxWidget::ListBoxWidget(QWidget *parent) : RowListView(parent), m_rows(new TextRowModel(this))
{
    setModel(m_rows);
    setItemDelegate(new RowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setLayoutDirection(Qt::LeftToRight);
    // Rows wider than the list are cut off at its edge, not shortened.
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fitRowsToFont();
    m_copy = new QAction(QStringLiteral("Copy"), this);
    m_copy->setObjectName(QStringLiteral("Copy"));
    m_copy->setShortcut(QKeySequence::Copy);
    // Anywhere in the window; a text box with the focus keeps its own Copy.
    m_copy->setShortcutContext(Qt::WindowShortcut);
    m_copy->setShortcutVisibleInContextMenu(true);
    connect(m_copy, &QAction::triggered, this, [this] { copySelected(); });
    addAction(m_copy);
}

void ListBoxWidget::changeEvent(QEvent *event)
{
    RowListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitRowsToFont();
        m_narrowest = 0;
        fitTextToWidth();
    }
}

void ListBoxWidget::resizeEvent(QResizeEvent *event)
{
    RowListView::resizeEvent(event);
    fitTextToWidth();
}

void ListBoxWidget::keyPressEvent(QKeyEvent *event)
{
    // The row as it is, not as it is drawn: no stand-ins, not cut.
    if (event == QKeySequence::Copy) {
        copySelected();
        event->accept();
        return;
    }
    RowListView::keyPressEvent(event);
}

void ListBoxWidget::contextMenuEvent(QContextMenuEvent *event)
{
    m_copy->setEnabled(selectionModel()->hasSelection());
    QMenu menu(this);
    menu.addActions(actions());
    menu.insertSeparator(actions().value(1));
    menu.exec(event->globalPos());
    event->accept();
}

bool ListBoxWidget::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return RowListView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    if (index.isValid() && isCut(index)) {
        // Within the screen the tip comes up on, with room for its frame,
        // and no wider than lines of about 80 characters read well.
        const QScreen *screen = QGuiApplication::screenAt(help->globalPos());
        if (!screen)
            screen = this->screen();
        const QRect room = screen->availableGeometry().adjusted(tipSlack, tipSlack, -tipSlack, -tipSlack);
        const QFontMetrics metrics(QToolTip::font());
        const int width = std::max(std::min(room.width(), 80 * metrics.averageCharWidth()), 1);
        const int lines = std::max(room.height() / std::max(metrics.lineSpacing(), 1), 1);
        // Typed markup stays text.
        int used = 0;
        const QString tip = tipText(index.data(Qt::ToolTipRole).toString(), metrics, width, lines, &used);
        // The toolkit puts the tip below the pointer and keeps it on the
        // screen by the size it first measures, which for a tall tip is
        // not yet its own (checked on Qt 6.4): the point is moved so the
        // whole tip fits below and beside it.
        // Its own clamping to the screen's right edge leaves out the
        // tip's frame.
        QPoint at = help->globalPos();
        at.setY(std::min(at.y(), room.bottom() - used * metrics.lineSpacing() - tipSlack));
        at.setY(std::max(at.y(), room.top() - tipSlack));
        at.setX(std::max(std::min(at.x(), room.right() - width - tipSlack), room.left() - tipSlack));
        QToolTip::showText(at, tip, viewport(), visualRect(index));
    } else {
        QToolTip::hideText();
    }
    return true;
}

void ListBoxWidget::copySelected()
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected.first().data(Qt::EditRole).toString());
}

void ListBoxWidget::fitRowsToFont() { setRowHeight(fontMetrics().height() + 2); }

void ListBoxWidget::fitTextToWidth()
{
    // Measured once per font, and only on the characters that are the
    // narrowest in any text face; the stand-ins are wider than these.
    if (m_narrowest <= 0) {
        const QFontMetricsF metrics(font());
        qreal narrowest = metrics.horizontalAdvance(QChar(0xFFFD));
        for (const char c : std::string_view(" !'(),-./:;I[]`fijlrt|"))
            narrowest = std::min(narrowest, metrics.horizontalAdvance(QLatin1Char(c)));
        m_narrowest = std::max(narrowest, qreal(1));
    }
    const int width = std::max(viewport()->width(), 0);
    m_rows->SetDisplayChars(static_cast<int>(std::ceil(width / m_narrowest)) + 4);
}

bool ListBoxWidget::isCut(const QModelIndex &index) const
{
    if (m_rows->Shortened(index.row()))
        return true;
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QString shown = isolated(index.data(Qt::DisplayRole).toString());
    return fontMetrics().horizontalAdvance(shown) > visualRect(index).width() - 2 * margin;
}
