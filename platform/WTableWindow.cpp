#include "WTableWindow.h"

#include "CloseKeys.h"
#include "QtSupport.h"
#include "SignalConnections.h"
#include "DecimalDelegate.h"
#include "TableFont.h"
#include "TableModel.h"
#include "WSettings.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Command 7 becomes "command-7", the object name by which SetCommandText and EnableCommand find
// the action again.
QString commandName(int command) { return QStringLiteral("command-%1").arg(command); }

QString toQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Each column as wide as its heading (sort mark included) and its widest
// cell among the rows the view measures (the first thousand or so), with
// room for the decimals a number cell is aligned by; never below what the
// owner asked for (`chars` wide).
void fitColumns(QTableView *view)
{
    const auto *model = qobject_cast<const TableModel *>(view->model());
    if (!model)
        return;
    QHeaderView *header = view->horizontalHeader();
    const int digit = QFontMetrics(model->FixedFont()).horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < model->columnCount(); ++i) {
        const WTableColumn &column = model->Columns()[static_cast<std::size_t>(i)];
        view->resizeColumnToContents(i);
        const int contents = header->sectionSize(i) + (column.number ? 2 * digit : 0);
        header->resizeSection(i, std::max({contents, header->sectionSizeHint(i),
                                           column.chars * view->fontMetrics().averageCharWidth(), 48}));
    }
}

// Keeps the window's size and column widths in the owner's settings under
// the window's name when it is closed or hidden; a change of look or scale
// fits the columns to their contents again.
class KeepSize final : public QObject {
public:
    KeepSize(QWidget *window, QTableView *view) : QObject(window), m_window(window), m_view(view) {}

    WSettings *store = nullptr;

    void Restore() const
    {
        if (!store)
            return;
        const std::string key = m_window->objectName().toStdString();
        if (const auto geometry = store->Get(key + "/geometry"))
            m_window->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*geometry)));
        QHeaderView *header = m_view->horizontalHeader();
        if (const auto widths = store->Get(key + "/widths")) {
            const QStringList each = QString::fromStdString(*widths).split(QLatin1Char(','));
            // Never so narrow that the heading is cut: a look or a font
            // since the widths were kept may draw it wider.
            for (int i = 0; i < each.size() && i < header->count(); ++i)
                if (const int width = each[i].toInt(); width > 0)
                    header->resizeSection(i, std::max(width, header->sectionSizeHint(i)));
        }
    }
    void Keep() const
    {
        if (!store || !m_view)
            return;
        const std::string key = m_window->objectName().toStdString();
        store->Set(key + "/geometry", m_window->saveGeometry().toBase64().toStdString());
        QStringList widths;
        QHeaderView *header = m_view->horizontalHeader();
        for (int i = 0; i < header->count(); ++i)
            widths << QString::number(header->sectionSize(i));
        store->Set(key + "/widths", widths.join(QLatin1Char(',')).toStdString());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide)
            Keep();
        const bool newLook = event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
                             || event->type() == QEvent::DevicePixelRatioChange
#endif
            ;
        if (watched == m_window && newLook && m_view)
            fitColumns(m_view);
        return false;
    }

private:
    QWidget *m_window;
    QPointer<QTableView> m_view;
};

} // namespace

struct WTableWindow::Private {
    QPointer<QWidget> window;
    QTableView *view = nullptr;
    TableModel *model = nullptr;
    QMenu *menu = nullptr;
    QLabel *note = nullptr;      // "Sorting N rows by ...", shown only while a sort runs
    QTimer *noteTimer = nullptr; // the note shows once a sort has run noteMilliseconds
    KeepSize *keep = nullptr;
    // Starts true so that the first Open loads the rows.
    bool stale = true;  // the rows changed while the window was closed
    // Set while a timer is to show added rows. A reload clears it, since it takes those rows in
    // already.
    bool appending = false; // rows added behind the last wait to be shown
    bool sized = false; // the kept size has been put back
};

WTableWindow::WTableWindow() : d(std::make_unique<Private>()) {}

WTableWindow::~WTableWindow() { Destroy(); }

void WTableWindow::Destroy()
{
    if (!d->window)
        return;
    // A hidden window had its layout saved when it was hidden, so just a visible one needs it
    // here.
    if (d->window->isVisible())
        d->keep->Keep();
    // Nothing is kept again on the way out: the view may be gone first.
    d->window->removeEventFilter(d->keep);
    Release();
    delete d->window.data();
    d->window = nullptr;
    d->view = nullptr;
    d->model = nullptr;
}

void WTableWindow::SetHeadings(const std::vector<std::string> &headings)
{
    if (d->model)
        d->model->SetHeadings(headings);
}

bool WTableWindow::Accepts(QWidget *widget) const { return widget == d->window.data(); }

bool WTableWindow::Create(WWindow *owner, std::string_view name, std::string_view title,
                          std::vector<WTableColumn> columns, WTableSource *source)
{
    if (d->window || !source)
        return false;
    auto *window = new QWidget(owner ? owner->GetWidget() : nullptr, Qt::Window);
    window->setObjectName(toQ(name));
    window->setWindowTitle(toQ(title));
    window->setAccessibleName(toQ(title));
    wkeys::AddCloseKeys(window);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QMenuBar(window);
    d->menu = bar->addMenu(QStringLiteral("&Table"));
    layout->setMenuBar(bar);

    d->view = new QTableView(window);
    d->view->setObjectName(toQ(name) + QStringLiteral("View"));
    d->view->setAccessibleName(toQ(title));
    d->model = new TableModel(source, std::move(columns), d->view);
    d->model->SetFixedFont(wfaces::tableNumberFont(window->font().pointSizeF()));
    d->view->setModel(d->model);
    d->view->setItemDelegate(new DecimalDelegate(d->view));
    d->view->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    d->view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    d->view->setWordWrap(false);
    d->view->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Every row is one line: a fixed height keeps a million rows cheap.
    QHeaderView *rows = d->view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(d->view->fontMetrics().height() + 6);
    QHeaderView *header = d->view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    for (int i = 0; i < d->model->columnCount(); ++i) {
        const int chars = d->model->Columns()[static_cast<std::size_t>(i)].chars;
        const int heading =
            header->fontMetrics().horizontalAdvance(d->model->headerData(i, Qt::Horizontal).toString()) + 16;
        header->resizeSection(i, std::max({heading, chars * d->view->fontMetrics().averageCharWidth(), 48}));
    }
    layout->addWidget(d->view);

    d->note = new QLabel(window);
    d->note->setObjectName(toQ(name) + QStringLiteral("Note"));
    d->note->setContentsMargins(6, 2, 6, 2);
    d->note->hide();
    layout->addWidget(d->note);
    // One note, for the sort running now: a sort started again (rows added
    // or changed meanwhile) says its own rows, and no sort that has ended
    // or was dropped leaves it up.
    d->noteTimer = new QTimer(d->note);
    d->noteTimer->setSingleShot(true);
    d->noteTimer->setInterval(noteMilliseconds);
    QObject::connect(d->noteTimer, &QTimer::timeout, d->note, [this] {
        if (d->model->Sorting())
            d->note->show();
    });
    QObject::connect(d->model, &TableModel::sortStarted, d->note, [this](int sorted) {
        d->note->hide();
        d->note->setText(QStringLiteral("Sorting %1 rows by %2...")
                             .arg(sorted)
                             .arg(d->model->headerData(d->model->SortColumn(), Qt::Horizontal).toString()));
        d->noteTimer->start();
    });
    QObject::connect(d->model, &TableModel::sortEnded, d->note, [this] {
        d->noteTimer->stop();
        d->note->hide();
        // A sort that could not be done (no memory) leaves the owner's order.
        if (d->model->SortColumn() < 0)
            d->view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    });

    d->keep = new KeepSize(window, d->view);
    window->installEventFilter(d->keep);
    window->resize(900, 400);
    d->window = window;
    Attach(window);
    WidgetConnections().Add(QObject::connect(header, &QHeaderView::sectionClicked, window, [this](int column) {
        SortBy(column);
    }));
    WidgetConnections().Add(QObject::connect(d->view->selectionModel(), &QItemSelectionModel::selectionChanged, window,
                                             [this] { SelectionEvent.Raise(this, nullptr); }));
    // The keyboard's way to a heading's click: the current cell's column.
    auto *sort = new QAction(QStringLiteral("Sort by This Column"), window);
    sort->setObjectName(QStringLiteral("sort"));
    sort->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+R"), QKeySequence::PortableText));
    sort->setShortcutContext(Qt::WindowShortcut);
    sort->setShortcutVisibleInContextMenu(true);
    d->menu->addAction(sort);
    window->addAction(sort);
    WidgetConnections().Add(QObject::connect(sort, &QAction::triggered, window, [this] {
        SortBy(std::max(d->view->currentIndex().column(), 0));
    }));
    d->menu->addSeparator();
    return true;
}

void WTableWindow::SortBy(int column)
{
    QHeaderView *header = d->view->horizontalHeader();
    const std::vector<int> selected = SelectedRows();
    // Rows appended meanwhile keep their numbers; a sort dropped for any
    // other change drops this too.
    const auto reselect = [this, selected] { SelectRows(selected); };
    if (d->model->SortColumn() == column && d->model->SortOrder() == Qt::DescendingOrder) {
        d->model->Unsort();
        header->setSortIndicator(-1, Qt::AscendingOrder);
        reselect();
        return;
    }
    const Qt::SortOrder order = d->model->SortColumn() == column ? Qt::DescendingOrder : Qt::AscendingOrder;
    header->setSortIndicator(column, order);
    d->model->Sort(column, order, d->model->rowCount() > rowsSortedAtOnce, reselect);
}

void WTableWindow::Open()
{
    if (!d->window)
        return;
    if (d->stale) {
        d->appending = false;
        const int column = d->model->SortColumn();
        const Qt::SortOrder order = d->model->SortOrder();
        d->model->Reload();
        d->stale = false;
        if (column >= 0)
            d->model->Sort(column, order, d->model->rowCount() > rowsSortedAtOnce, nullptr);
    }
    if (!d->sized) {
        fitColumns(d->view);
        d->keep->Restore();
        d->sized = true;
    }
    d->window->show();
    d->window->raise();
    d->window->activateWindow();
    d->view->setFocus();
}

bool WTableWindow::IsOpen() const { return d->window && d->window->isVisible(); }

void WTableWindow::Close()
{
    // This hides the window without deleting it, as WA_DeleteOnClose is not set, and the Hide
    // event makes KeepSize save the layout.
    if (d->window)
        d->window->close();
}

void WTableWindow::RowsAppended()
{
    if (!IsOpen()) {
        d->stale = true;
        return;
    }
    // At 99999 rows each call updates the view immediately. From 100000 on, the first call starts
    // a timer and the calls that follow while it runs return early, leaving their rows to its
    // single update.
    if (d->model->rowCount() < rowsAppendedAtOnce) {
        d->model->Appended();
        return;
    }
    // The table view takes time in proportion to its rows for each row
    // added; on a long table the rows of a burst of clicks go in together,
    // after the clicks, which then cost what they cost without the window.
    if (d->appending)
        return;
    d->appending = true;
    QTimer::singleShot(appendMilliseconds, d->window, [this] {
        // A reload in the meantime has cleared the flag and shown the rows, so nothing is left to
        // do.
        if (!d->appending)
            return;
        d->appending = false;
        d->model->Appended();
    });
}

void WTableWindow::RowsChanged()
{
    d->appending = false;
    if (!IsOpen()) {
        d->stale = true;
        // Nothing is sorted until the window opens; a sort still running is
        // of rows that may be gone, and is dropped with them.
        if (d->model && d->model->Sorting())
            d->model->Reload();
        return;
    }
    const int column = d->model->SortColumn();
    const Qt::SortOrder order = d->model->SortOrder();
    d->model->Reload();
    if (column >= 0)
        d->model->Sort(column, order, d->model->rowCount() > rowsSortedAtOnce, nullptr);
}

std::vector<int> WTableWindow::SelectedRows() const
{
    std::vector<int> rows;
    if (!d->view)
        return rows;
    // Under a sort, neighbouring view rows can belong to scattered owner's rows: view rows 0 to 2
    // may map to 7, 2 and 5, which are returned as 2, 5, 7.
    for (const QItemSelectionRange &range : d->view->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(d->model->SourceRow(r));
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int WTableWindow::SelectedCount() const
{
    if (!d->view)
        return 0;
    // Ranges of whole rows do not overlap.
    int count = 0;
    // Counts from the range ends without mapping any row: ranges 2 to 4 and 8 to 8 give 3 + 1 = 4.
    for (const QItemSelectionRange &range : d->view->selectionModel()->selection())
        count += range.bottom() - range.top() + 1;
    return count;
}

void WTableWindow::SelectRows(const std::vector<int> &rows)
{
    if (!d->view)
        return;
    std::vector<int> shown;
    // A row the model has no place for is left out. If none remains, the selection ends up empty.
    for (const int row : rows)
        if (const int at = d->model->ViewRow(row); at >= 0)
            shown.push_back(at);
    std::sort(shown.begin(), shown.end());
    QItemSelection selection;
    const int last = d->model->columnCount() - 1;
    // Runs of adjacent view rows become one range each, which keeps a large selection to few
    // ranges. Shown rows 3, 4, 5, 9 give 3 to 5 and then 9 to 9.
    for (std::size_t i = 0; i < shown.size();) {
        std::size_t j = i;
        while (j + 1 < shown.size() && shown[j + 1] == shown[j] + 1)
            ++j;
        selection.select(d->model->index(shown[i], 0), d->model->index(shown[j], last));
        i = j + 1;
    }
    d->view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Moves the current cell to the first selected row, where the keyboard carries on; NoUpdate
    // leaves the selection just made untouched.
    if (!shown.empty())
        d->view->selectionModel()->setCurrentIndex(d->model->index(shown.front(), 0), QItemSelectionModel::NoUpdate);
}

void WTableWindow::AddCommand(int command, std::string_view text, std::string_view keys, bool separated)
{
    if (!d->window)
        return;
    if (separated) {
        d->menu->addSeparator();
        // The context menu is made of the view's own actions, so it needs a separator of its own
        // beside the menu bar's.
        auto *line = new QAction(d->view);
        line->setSeparator(true);
        d->view->addAction(line);
    }
    // One action serves the menu, the window and the context menu, so a new text or state shows in
    // all of them. The window must be its parent, because the later search covers direct children
    // only.
    auto *action = new QAction(toQ(text), d->window);
    action->setObjectName(commandName(command));
    action->setShortcut(QKeySequence(toQ(keys), QKeySequence::PortableText));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    d->menu->addAction(action);
    d->window->addAction(action);
    d->view->addAction(action);
    WidgetConnections().Add(QObject::connect(action, &QAction::triggered, d->window, [this, command] {
        WCommandEventData record;
        record.command = command;
        CommandEvent.Raise(this, &record);
    }));
}

void WTableWindow::KeysOnTableOnly(int command)
{
    if (d->window)
        if (auto *action = d->window->findChild<QAction *>(commandName(command), Qt::FindDirectChildrenOnly))
            action->setShortcutContext(Qt::WidgetShortcut);
}

void WTableWindow::SetCommandText(int command, std::string_view text)
{
    // A command number that was never added finds no action, and nothing changes.
    if (d->window)
        if (auto *action = d->window->findChild<QAction *>(commandName(command), Qt::FindDirectChildrenOnly))
            action->setText(toQ(text));
}

void WTableWindow::EnableCommand(int command, bool enabled)
{
    if (d->window)
        if (auto *action = d->window->findChild<QAction *>(commandName(command), Qt::FindDirectChildrenOnly))
            action->setEnabled(enabled);
}

// Has an effect only after Create, which makes the KeepSize object, and must come before the first
// Open for a kept layout to be restored. The pointer is stored, so the settings have to outlive
// the window or be replaced by null, which stops the keeping.
void WTableWindow::KeepSizeIn(WSettings *settings)
{
    if (d->keep)
        d->keep->store = settings;
}

bool WTableWindow::Sorting() const { return d->model && d->model->Sorting(); }
