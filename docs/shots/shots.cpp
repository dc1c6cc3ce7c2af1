// The pictures in docs/, made from the real window on the X server the
// program is started on (scripts/screenshots.sh starts one per look):
//
//   bwc_docs_shots PICTURE FILE [PICTURE FILE ...]
//
// Each picture starts from a new form on settings and a data folder of its
// own, so that no picture inherits another's units or table. PICTURE is one
// of the names printed by --list.
#include "BarrelDetailsWindow.h"
#include "CalcForm.h"
#include "FormDriver.h"
#include "ListRows.h"
#include "MenuPath.h"
#include "ModalAnswers.h"
#include "ResultsView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolTip>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

using Grab = std::function<QImage()>;

// What `grab` shows once the server has drawn it all: two grabs in a row,
// a little apart, that agree. The pause only spaces the grabs; the
// agreement decides.
QImage settled(const Grab &grab)
{
    QImage last = grab();
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QTest::qWait(50);
        QImage next = grab();
        if (next == last)
            return next;
        last = next;
    }
    return last;
}

// The part of the screen `area` covers, as the X server shows it.
Grab screenArea(QScreen *screen, const std::function<QRect()> &area)
{
    return [screen, area] {
        const QRect r = area();
        return screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    };
}

bool fail(const QString &why)
{
    QTextStream(stderr) << "bwc_docs_shots: " << why << '\n';
    return false;
}

bool save(const QImage &picture, const QString &file)
{
    return !picture.isNull() && picture.save(file) ? true : fail("could not save " + file);
}

// A new form on the screen, in front, as the program opens it.
std::unique_ptr<CalcForm> newForm()
{
    auto form = std::make_unique<CalcForm>();
    if (!form->Create(nullptr) || !showInFront(*form))
        return nullptr;
    return form;
}

bool clicked(CalcForm &form, const char *name) { return click(form, name) || fail(QStringLiteral("no %1").arg(name)); }

// A box read only in part, or a result no barrel can have, with its mark's
// tooltip up: the window and the tooltip.
bool marks(const char *boxName, const QString &text, const QString &file)
{
    const auto form = newForm();
    if (!form)
        return fail("no window");
    QLineEdit *edit = boxOf(*form, boxName);
    if (!edit)
        return fail(QStringLiteral("no %1").arg(boxName));
    edit->setText(text);
    if (!clicked(*form, "ComputeBarrelWeight"))
        return false;
    // A text read whole is marked on the result it gives instead.
    if (edit->toolTip().isEmpty())
        edit = boxOf(*form, "BarrelWeightText");
    if (!edit || edit->toolTip().isEmpty())
        return fail("no mark to show");
    QToolTip::showText(edit->mapToGlobal(QPoint(edit->width() / 2, edit->height())), edit->toolTip(), edit);
    QWidget *tip = nullptr;
    const bool shown = QTest::qWaitFor([&tip] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->inherits("QTipLabel"))
                tip = top;
        return tip != nullptr;
    });
    if (!shown || !QTest::qWaitForWindowExposed(tip))
        return fail("the tooltip did not come up");
    QWidget *window = form->GetWidget();
    const QImage shot =
        settled(screenArea(window->screen(), [window, tip] { return window->frameGeometry() | tip->geometry(); }));
    QToolTip::hideText();
    return save(shot, file);
}

// The results list's context menu over two rows, the second selected.
bool tableMenu(const QString &file)
{
    const auto form = newForm();
    if (!form || !clicked(*form, "ComputeBarrelWeight") || !clicked(*form, "FlutingOnCheckBox"))
        return fail("no window with two rows");
    QWidget *window = form->GetWidget();
    QAbstractItemView *list = resultsList(window);
    list->setCurrentIndex(list->model()->index(1, 0));
    QImage shot;
    ModalAnswers answers([&](QWidget *modal) {
        auto *menu = qobject_cast<QMenu *>(modal);
        if (!menu || !menu->isVisible() || !QTest::qWaitForWindowExposed(menu))
            return false;
        shot = settled(
            screenArea(window->screen(), [window, menu] { return window->frameGeometry() | menu->geometry(); }));
        menu->close();
        return true;
    });
    const QPoint at = list->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    if (!answers.fault().isEmpty())
        return fail(answers.fault());
    return save(shot, file);
}

QWidget *detailsWindow()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("BarrelDetails") && top->isVisible())
            return top;
    return nullptr;
}

// Chooses a menu item of the form's menu bar by its shown path.
bool choose(CalcForm &form, const QStringList &path)
{
    QString missing;
    QAction *found = menuItem(form.GetWidget(), path, &missing);
    if (!found)
        return fail("no menu item " + missing);
    found->trigger();
    return true;
}

// Barrel Details opened by its keys, as a user opens it, with its figures
// drawn.
bool openDetails(CalcForm &form)
{
    QWidget *window = form.GetWidget();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return fail("the form is not active");
    QLineEdit *start = boxOf(form, "textCylLength");
    start->setFocus();
    QTest::keyClick(start, Qt::Key_D, Qt::ControlModifier);
    if (!QTest::qWaitFor([] { return detailsWindow() != nullptr; }) || !QTest::qWaitForWindowExposed(detailsWindow()))
        return fail("Barrel Details did not come up");
    return QTest::qWaitFor([&form] { return !form.Details()->RefreshPending(); }) || fail("no figures");
}

// The fourth barrel group, fluted, and Barrel Details beside the form; in
// millimetres when `metric`.
bool details(bool metric, const QString &file)
{
    const auto form = newForm();
    if (!form || !clicked(*form, "maxHeavyVarmitTaperOption") || !clicked(*form, "FlutingOnCheckBox"))
        return fail("no window");
    if (metric && !choose(*form, {"Barrel", "Units", "Millimetres and kilograms"}))
        return false;
    QWidget *window = form->GetWidget();
    // The form at the screen's left edge, so that both fit side by side.
    window->move(window->screen()->availableGeometry().topLeft());
    if (!openDetails(*form))
        return false;
    return save(settled(screenArea(window->screen(),
                                   [window] { return window->frameGeometry() | detailsWindow()->frameGeometry(); })),
                file);
}

// Print Details to a PDF file through the print dialog: the template's
// barrel, Flute on checked once Barrel Details is open (scripts/screenshots.sh
// turns the page into a picture).
bool detailsPrinted(const QString &file)
{
    const auto form = newForm();
    if (!form || !openDetails(*form))
        return false;
    auto *frequency = detailsWindow()->findChild<QLineEdit *>("firstFrequencyText");
    if (!frequency)
        return fail("no first frequency");
    const QString plain = frequency->text();
    if (!clicked(*form, "FlutingOnCheckBox"))
        return false;
    if (!QTest::qWaitFor([&] { return frequency->text() != plain && !form->Details()->RefreshPending(); }))
        return fail("the figures did not follow Flute on");
    QFile::remove(file);
    QPrinter *printer = form->printDialog->Printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    auto *button = detailsWindow()->findChild<QAbstractButton *>("printDetails");
    if (!button)
        return fail("no Print Details");
    MessageReader messages;
    PrintDialogAnswer answer(acceptDialog, &messages);
    clickOn(button);
    if (!answer.answered() || !answer.fault().isEmpty() || !messages.texts().isEmpty())
        return fail("the print dialog was not answered: " + answer.fault() + messages.texts().join(' '));
    return QFile::exists(file) || fail("nothing printed to " + file);
}

// The Results Table (Ctrl+T) over a mixed table, sorted by the weight, two
// rows selected and one with a note, scrolled to the end of the rows: the
// results, the group, Flute on and the note.
bool resultsTable(const QString &file)
{
    const auto form = newForm();
    if (!form || !clicked(*form, "ComputeBarrelWeight"))
        return fail("no window");
    boxOf(*form, "textBarrelLength")->setText("24");
    for (const char *name : {"ComputeBarrelWeight", "varmitTaperOption", "FlutingOnCheckBox", "hunterTaperOption"})
        if (!clicked(*form, name))
            return false;
    QTest::keyClick(form->GetWidget(), Qt::Key_T, Qt::ControlModifier);
    QTableView *view = resultsView();
    if (!view || !QTest::qWaitForWindowExposed(view->window()))
        return fail("the Results Table did not come up");
    view->window()->move(view->screen()->availableGeometry().topLeft());
    view->window()->resize(1500, 190);
    const int note = headings(view).indexOf("Note");
    if (note < 0 || headings(view).indexOf("Barrel Weight (lb)") < 0)
        return fail("the Results Table has no Note or Barrel Weight (lb)");
    view->setCurrentIndex(view->model()->index(2, note));
    QTest::keyClick(view, Qt::Key_F2);
    auto *editor = view->findChild<QLineEdit *>();
    if (!editor)
        return fail("no editor for the note");
    QTest::keyClicks(editor, "customer Smith");
    QTest::keyClick(editor, Qt::Key_Return);
    clickHeading(view, "Barrel Weight (lb)");
    pickRows(view, {1, 3});
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QWidget *window = view->window();
    return save(settled([window] { return window->grab().toImage(); }), file);
}

// The window after one computation, no box focused (no selection or frame
// over a text), as the X server shows it.
bool look(const QString &file)
{
    const auto form = newForm();
    if (!form || !clicked(*form, "ComputeBarrelWeight"))
        return fail("no window");
    QWidget *window = form->GetWidget();
    window->setFocus();
    window->repaint();
    return save(settled([window] { return window->screen()->grabWindow(window->winId()).toImage(); }), file);
}

using Maker = std::function<bool(const QString &)>;

const std::map<QString, Maker> &makers()
{
    static const std::map<QString, Maker> all = {
        {"marks-comma", [](const QString &f) { return marks("textThreadLength", "1,5", f); }},
        {"marks-empty", [](const QString &f) { return marks("textBoreSize", "", f); }},
        {"marks-rlo", [](const QString &f) { return marks("textCylLength", QStringLiteral(u"\u202E123"), f); }},
        {"marks-wide-bore", [](const QString &f) { return marks("textBoreSize", "1.5", f); }},
        {"table-menu", tableMenu},
        {"details", [](const QString &f) { return details(false, f); }},
        {"details-mm", [](const QString &f) { return details(true, f); }},
        {"details-printed", detailsPrinted},
        {"results-table", resultsTable},
        {"look", look},
    };
    return all;
}

// Settings and a data folder of the picture's own, for as long as it lives.
struct OwnFolders {
    QTemporaryDir dir;
    OwnFolders()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The toolkit's own dialogs, never a desktop's, as the tests drive them.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args == QStringList{"--list"}) {
        for (const auto &[name, maker] : makers())
            std::printf("%s\n", qPrintable(name));
        return 0;
    }
    if (args.isEmpty() || args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: bwc_docs_shots PICTURE FILE [PICTURE FILE ...] | --list\n");
        return 2;
    }
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const auto maker = makers().find(args[i]);
        if (maker == makers().end()) {
            std::fprintf(stderr, "bwc_docs_shots: no picture %s (--list names them)\n", qPrintable(args[i]));
            return 2;
        }
        const OwnFolders folders;
        if (!folders.dir.isValid() || !maker->second(args[i + 1]))
            return 1;
        std::printf("%s\n", qPrintable(args[i + 1]));
    }
    return 0;
}
