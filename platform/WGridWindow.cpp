/*
 * Shows a table of texts in a top-level window that is built once and refilled by each later Show.
 * Show keeps its own copy of the headings and rows, and Text builds the clipboard text from that
 * copy, not from the table's cells. MarkLines changes the cells that Show made, so marks last only
 * until the next Show and have to be set after it. Both finish by fitting the columns and then the
 * window.
 */
#include "WGridWindow.h"

#include "CloseKeys.h"
#include "SignalConnections.h"
#include "TableFont.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QString toQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
} // namespace

struct WGridWindow::Private {
    QPointer<QWidget> window;
    QTableWidget *grid = nullptr;
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
};

WGridWindow::WGridWindow() : d(std::make_unique<Private>()) {}

// The window is a child of the owner's window and may have gone with it; the QPointer is then null
// and the delete does nothing.
WGridWindow::~WGridWindow()
{
    Detach();
    delete d->window.data();
}

bool WGridWindow::Accepts(QWidget *widget) const { return widget == d->window.data(); }

bool WGridWindow::IsOpen() const { return d->window && d->window->isVisible(); }

void WGridWindow::Show(WWindow *owner, std::string_view name, std::string_view title,
                       const std::vector<std::string> &headings, const std::vector<std::vector<std::string>> &rows,
                       const std::vector<bool> &right)
{
    // The owner and the name count only when the window is built; a later call with others changes
    // neither the parent nor the object names.
    if (!d->window) {
        auto *window = new QWidget(owner ? owner->GetWidget() : nullptr, Qt::Window);
        window->setObjectName(toQ(name));
        wkeys::AddCloseKeys(window);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        d->grid = new QTableWidget(window);
        d->grid->setObjectName(toQ(name) + QStringLiteral("Grid"));
        d->grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        d->grid->verticalHeader()->hide();
        d->grid->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(d->grid);
        auto *copy = new QAction(QStringLiteral("&Copy"), window);
        copy->setObjectName(QStringLiteral("copy"));
        copy->setShortcut(QKeySequence::Copy);
        copy->setShortcutContext(Qt::WindowShortcut);
        copy->setShortcutVisibleInContextMenu(true);
        // The action is added twice on purpose: on the window so that its keys work wherever the
        // focus is in it, and on the grid because ActionsContextMenu fills the menu from the
        // grid's own actions.
        window->addAction(copy);
        d->grid->addAction(copy);
        d->grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        // Text() runs when Copy is chosen, so it gives the rows of the latest Show, not those of
        // the first.
        QObject::connect(copy, &QAction::triggered, window,
                         [this] { QApplication::clipboard()->setText(QString::fromStdString(Text())); });
        window->resize(640, 420);
        // Set before Attach, because Accepts knows the widget only by comparing it with d->window.
        d->window = window;
        Attach(window);
    }
    d->window->setWindowTitle(toQ(title));
    d->window->setAccessibleName(toQ(title));
    d->grid->setAccessibleName(toQ(title));
    d->headings = headings;
    d->rows = rows;
    // clear() drops the cells and headings but keeps the table's size, so the counts are set anew
    // for the new data.
    d->grid->clear();
    d->grid->setColumnCount(static_cast<int>(headings.size()));
    d->grid->setRowCount(static_cast<int>(rows.size()));
    QStringList labels;
    for (const std::string &heading : headings)
        labels << toQ(heading);
    d->grid->setHorizontalHeaderLabels(labels);
    const QFont fixed = wfaces::tableNumberFont(d->grid->font().pointSizeF());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size() && c < headings.size(); ++c) {
            auto *item = new QTableWidgetItem(toQ(rows[r][c]));
            if (c < right.size() && right[c]) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                item->setFont(fixed);
            }
            // The table takes ownership of the item and deletes it when it is cleared or replaced.
            d->grid->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    // Must come before FitWindow, which adds up the column widths as they stand.
    d->grid->resizeColumnsToContents();
    FitWindow();
    d->window->show();
    d->window->raise();
    d->window->activateWindow();
    d->grid->setFocus();
}

std::string WGridWindow::Text() const
{
    std::string out;
    // Tabs go between fields and a newline after every line, the last one included: "a" and "b"
    // give a, tab, b, newline.
    const auto line = [&out](const std::vector<std::string> &fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += '\t';
            out += fields[i];
        }
        out += '\n';
    };
    line(d->headings);
    for (const auto &row : d->rows)
        line(row);
    return out;
}

void WGridWindow::MarkLines(const std::vector<int> &lines, std::string_view note)
{
    if (!d->grid)
        return;
    for (const int r : lines) {
        // Line numbers outside the table are passed over, and the others are still marked.
        if (r < 0 || r >= d->grid->rowCount())
            continue;
        // Cells that Show left without an item have nothing to mark.
        for (int c = 0; c < d->grid->columnCount(); ++c)
            if (QTableWidgetItem *item = d->grid->item(r, c)) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
                item->setToolTip(toQ(note));
                // The description sits on the first cell only, so a line carries it once, while
                // the tool tip is on every cell that has an item.
                if (c == 0)
                    item->setData(Qt::AccessibleDescriptionRole, toQ(note));
            }
    }
    // Bold text is wider, so the columns and then the window are measured again.
    d->grid->resizeColumnsToContents();
    FitWindow();
}

void WGridWindow::FitWindow()
{
    // Wide enough for every column as it fits its texts, and tall enough for
    // every line, as far as the screen has room.
    int width = 2 * d->grid->frameWidth() + d->grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < d->grid->columnCount(); ++c)
        width += d->grid->horizontalHeader()->sectionSize(c);
    int height = 2 * d->grid->frameWidth() + d->grid->horizontalHeader()->sizeHint().height()
                 + d->grid->horizontalScrollBar()->sizeHint().height();
    for (int r = 0; r < d->grid->rowCount(); ++r)
        height += d->grid->verticalHeader()->sectionSize(r);
    // The present size is the lower bound, so a size the user has enlarged is kept. A window 640
    // wide stays so when the columns need 500 and becomes 900 when they need 900, or 800 if the
    // screen offers no more.
    QSize wanted(std::max(width, d->window->width()), std::max(height, d->window->height()));
    if (const QScreen *screen = d->window->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size());
    d->window->resize(wanted);
}
