// The list box's widget: one column of text rows over a TextRowModel, one
// selectable at a time, no sorting, with a context menu of its actions (its
// own Copy first). Inside the platform layer only.
//
// Rows can be hundreds of thousands of characters long; the view asks the
// model for no more of a row than fits its width, and a hover over a row cut
// at the edge shows more of it. While the last row is in view, a new row
// scrolls into view; an append repaints that row only, and the scroll bar
// when its handle moves.
#pragma once

#include "RowListView.h"

class QAction;
class RowListProgress;
class TextRowModel;

class ListBoxWidget final : public RowListView {
public:
    explicit ListBoxWidget(QWidget *parent);

    // The strip along the list's bottom that shows rows coming in, made at
    // the first call.
    RowListProgress *progress();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Every row starts with the same marks, so finding a row by its first
    // letters finds nothing a user wants, and the search reads every row.
    void keyboardSearch(const QString &) override {}
    bool viewportEvent(QEvent *event) override;

private:
    // Room left round a tooltip for its frame and margins, pixels.
    static constexpr int tipSlack = 16;

    void copySelected();
    void fitRowsToFont();
    // The most characters that can be seen across the list: its width over
    // the narrowest character of the font (and of the stand-ins), plus a few
    // for a character cut at the edge.
    void fitTextToWidth();
    // True when the row goes on past the right edge of its cell.
    bool isCut(const QModelIndex &index) const;

    TextRowModel *m_rows;
    RowListProgress *m_progress = nullptr;
    QAction *m_copy;
    qreal m_narrowest = 0; // the font's narrowest character, 0 until measured
};
