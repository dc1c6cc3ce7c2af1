#include "ListBoxWidget.h"

#include "RowListProgress.h"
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
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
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

// Whether anything in the row could be reordered: a right-to-left letter, an
// Arabic digit (two of them with a space between read right to left even in
// a left-to-right line) or a directional mark. Without one, every character
// of the line is laid out left to right in its place with or without the
// isolates, and the isolates would only cut the line into a run per word and
// space, each shaped on its own: three quarters of the cost of drawing a
// computed row.
bool mayReorder(const QString &row)
{
    // None below the Hebrew block is any of these.
    const QStringView text(row);
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0590; }))
        return false;
    for (const char32_t cp : text.toUcs4()) {
        switch (QChar::direction(cp)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString drawnRow(const QString &row) { return mayReorder(row) ? isolated(row) : row; }

class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Drawn as the style draws a view item, with its text laid out once: the
    // style itself lays a row's text out six times (three of them only to
    // size it), which made that most of a Compute click's repaint.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget *widget = item.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        QString text;
        text.swap(item.text);
        const bool focused = item.state & QStyle::State_HasFocus;
        // The background and the selection first, the focus frame last, over
        // the text, as the style draws them.
        item.state &= ~QStyle::State_HasFocus;
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        if (!text.isEmpty())
            drawText(painter, item, text, style);
        if (focused) {
            item.state |= QStyle::State_HasFocus;
            QStyleOptionFocusRect frame;
            frame.QStyleOption::operator=(item);
            frame.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &item, widget);
            frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            const QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
            frame.backgroundColor = item.palette.color(
                group, item.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
            // Inside the row, as the style clips it.
            painter->save();
            painter->setClipRect(item.rect);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
            painter->restore();
        }
    }

private:
    // One line, laid out once, where and in the colour the style puts it.
    static void drawText(QPainter *painter, const QStyleOptionViewItem &item, const QString &text, const QStyle *style)
    {
        const QWidget *widget = item.widget;
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room = textRect.adjusted(margin, 0, -margin, 0);
        QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(item.state & QStyle::State_Active))
            group = QPalette::Inactive;
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(item.direction);
        textOption.setAlignment(QStyle::visualAlignment(item.direction, item.displayAlignment));
        QTextLayout layout(text, item.font);
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, item.displayAlignment,
                                                 layout.boundingRect().size().toSize(), room);
        painter->save();
        painter->setClipRect(item.rect);
        painter->setPen(item.palette.color(group, item.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                    : QPalette::Text));
        layout.draw(painter, QPointF(room.x(), placed.top()));
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = drawnRow(option->text);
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

RowListProgress *ListBoxWidget::progress()
{
    if (!m_progress)
        m_progress = new RowListProgress(this, [this](int height) { setViewportMargins(0, 0, 0, height); });
    return m_progress;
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
    const QString shown = drawnRow(index.data(Qt::DisplayRole).toString());
    return fontMetrics().horizontalAdvance(shown) > visualRect(index).width() - 2 * margin;
}
