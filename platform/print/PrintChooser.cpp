/*
 * Builds the print dialog's window from a list of print queues and a set of starting values, and
 * turns what the user leaves in it back into a PrintSettings. Settings pass from a QPrinter
 * through settingsOf into the constructor, out of the dialog through settings(), and into a
 * QPrinter again through applyTo. The printer list and m_queues share one numbering, with the file
 * entry behind the last queue, and queueChosen, settings and accept all depend on that. Choosing a
 * queue can also change the paper and the sides, from the defaults that the queue reports.
 */
#include "PrintChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace wprint {

namespace {

// The papers offered, besides whatever the printer has now.
constexpr QPageSize::PageSizeId papers[] = {QPageSize::A4,    QPageSize::Letter,    QPageSize::Legal,
                                            QPageSize::A3,    QPageSize::A5,        QPageSize::B5,
                                            QPageSize::Executive, QPageSize::Tabloid};

// Upper ends of the spin boxes. QSpinBox pulls a value outside its range to the nearest end, so a
// start with 2000 copies shows 999.
constexpr int mostCopies = 999;
constexpr int lastPage = 9999;

// A paper as the print server names it: a self-describing name
// ("iso_a4_210x297mm", "na_letter_8.5x11in") or a plain one ("A4", "Letter").
QPageSize paperNamed(const QString &name)
{
    // Anchored at the end, so only the closing size counts, whatever stands before it:
    // "na_letter_8.5x11in" gives 8.5, 11 and "in".
    static const QRegularExpression described(QStringLiteral(R"(_([0-9.]+)x([0-9.]+)(mm|in)$)"));
    if (const QRegularExpressionMatch match = described.match(name); match.hasMatch()) {
        const QSizeF size(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPageSize::Unit unit = match.captured(3) == QLatin1String("mm") ? QPageSize::Millimeter : QPageSize::Inch;
        // The fuzzy match accepts a size that rounding has put slightly off the standard one. A
        // size near no standard paper comes back as Custom and is turned into an invalid
        // QPageSize, which queueChosen ignores.
        const QPageSize::PageSizeId id = QPageSize::id(size, unit, QPageSize::FuzzyMatch);
        return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
    }
    // Plain names are compared by the paper's key, not its translated display name, and only with
    // the papers in the table above.
    for (QPageSize::PageSizeId id : papers)
        if (QPageSize(id).key().compare(name, Qt::CaseInsensitive) == 0)
            return QPageSize(id);
    return {};
}

// Anything but the two two-sided keywords, an unknown word included, counts as one-sided.
QPrinter::DuplexMode duplexNamed(const std::string &sides)
{
    if (sides == "two-sided-long-edge")
        return QPrinter::DuplexLongSide;
    if (sides == "two-sided-short-edge")
        return QPrinter::DuplexShortSide;
    return QPrinter::DuplexNone;
}

// The result points into `queue` itself, so it holds only while the queue's defaults are left as
// they are. It is null when the option is missing, which callers must check.
const std::string *optionOf(const Queue &queue, const std::string &name)
{
    for (const auto &[key, value] : queue.defaults)
        if (key == name)
            return &value;
    return nullptr;
}

QSpinBox *spinBox(const char *name, int minimum, int maximum)
{
    // Made without a parent; the layout it is added to hands it to the group box, which then owns
    // it.
    auto *box = new QSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    return box;
}

} // namespace

QString fileEntryText() { return QStringLiteral("Print to File (PDF)"); }

// Fills in only what a QPrinter can tell here: the queue, the page set and the sides keep the
// initial values of PrintSettings. A file name on the printer is what marks a print to a file.
PrintSettings settingsOf(const QPrinter &printer)
{
    PrintSettings settings;
    settings.toFile = !printer.outputFileName().isEmpty();
    settings.fileName = printer.outputFileName();
    settings.copies = std::max(printer.copyCount(), 1);
    settings.collate = printer.collateCopies();
    settings.reverse = printer.pageOrder() == QPrinter::LastPageFirst;
    settings.pageSize = printer.pageLayout().pageSize();
    settings.orientation = printer.pageLayout().orientation();
    // The page numbers are taken over only for a page range, because a `from` above 0 is what the
    // constructor and applyTo read as a range.
    if (printer.printRange() == QPrinter::PageRange) {
        settings.from = printer.fromPage();
        settings.to = printer.toPage();
    }
    return settings;
}

void applyTo(QPrinter &printer, const PrintSettings &settings)
{
    // Always the PDF writer's settings: a queue gets the finished document
    // (PrintOutput.h). An empty name would make the toolkit look for the
    // server's default printer, so the format is set again after it.
    printer.setOutputFileName(settings.toFile ? settings.fileName : QString());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setCopyCount(settings.copies);
    printer.setCollateCopies(settings.collate);
    printer.setPageOrder(settings.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    printer.setPageSize(settings.pageSize);
    printer.setPageOrientation(settings.orientation);
    // An end before the start is raised to it, so from 5 to 2 prints page 5 alone.
    if (settings.from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(settings.from, std::max(settings.from, settings.to));
    } else {
        printer.setPrintRange(QPrinter::AllPages);
        // Clears the numbers an earlier range may have left on the same printer.
        printer.setFromTo(0, 0);
    }
}

// Long by its nature: it lays out the dialog's controls one after another,
// in the order they are read and tabbed through, each with its wiring beside
// it; cut into pieces, that order would be scattered over them.
PrintChooser::PrintChooser(QWidget *parent, std::vector<Queue> queues, const PrintSettings &start, bool adoptPaper)
    : QDialog(parent), m_queues(std::move(queues))
{
    setObjectName(QStringLiteral("printDialog"));
    setWindowTitle(QStringLiteral("Print"));

    auto *printerBox = new QGroupBox(QStringLiteral("Printer"));
    auto *printerForm = new QFormLayout(printerBox);
    m_printers = new QComboBox;
    m_printers->setObjectName(QStringLiteral("printers"));
    // Added in the order of m_queues, so that an entry's index is also its queue's index. Sorting
    // the list or putting an entry in front would make the dialog pick the wrong queue.
    for (const Queue &queue : m_queues)
        m_printers->addItem(QString::fromStdString(queue.name));
    m_printers->addItem(fileEntryText());
    printerForm->addRow(QStringLiteral("&Name:"), m_printers);
    m_fileName = new QLineEdit;
    m_fileName->setObjectName(QStringLiteral("filename"));
    m_browse = new QPushButton(QStringLiteral("&Browse..."));
    m_browse->setObjectName(QStringLiteral("browse"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(m_browse);
    auto *fileLabel = new QLabel(QStringLiteral("Fi&le:"));
    // QFormLayout ties a label to a field by itself only when the field is a widget; this one is a
    // layout, so the shortcut needs the buddy set by hand.
    fileLabel->setBuddy(m_fileName);
    printerForm->addRow(fileLabel, fileRow);

    auto *pagesBox = new QGroupBox(QStringLiteral("Pages"));
    auto *pagesForm = new QFormLayout(pagesBox);
    m_all = new QRadioButton(QStringLiteral("&All pages"));
    m_all->setObjectName(QStringLiteral("printAll"));
    m_range = new QRadioButton(QStringLiteral("Pages &from"));
    m_range->setObjectName(QStringLiteral("printRange"));
    m_from = spinBox("from", 1, lastPage);
    m_to = spinBox("to", 1, lastPage);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_range);
    rangeRow->addWidget(m_from);
    rangeRow->addWidget(new QLabel(QStringLiteral("to")));
    rangeRow->addWidget(m_to);
    rangeRow->addStretch();
    // The two radio buttons exclude each other because both end up as children of pagesBox,
    // although they lie in different layouts.
    pagesForm->addRow(m_all);
    pagesForm->addRow(rangeRow);
    m_pageSet = new QComboBox;
    m_pageSet->setObjectName(QStringLiteral("pageSetCombo"));
    m_pageSet->addItem(QStringLiteral("All Pages"), QString());
    m_pageSet->addItem(QStringLiteral("Odd Pages"), QStringLiteral("odd"));
    m_pageSet->addItem(QStringLiteral("Even Pages"), QStringLiteral("even"));
    pagesForm->addRow(QStringLiteral("P&rint:"), m_pageSet);

    auto *copiesBox = new QGroupBox(QStringLiteral("Copies"));
    auto *copiesForm = new QFormLayout(copiesBox);
    m_copies = spinBox("copies", 1, mostCopies);
    copiesForm->addRow(QStringLiteral("&Copies:"), m_copies);
    m_collate = new QCheckBox(QStringLiteral("C&ollate"));
    m_collate->setObjectName(QStringLiteral("collate"));
    m_reverse = new QCheckBox(QStringLiteral("Re&verse"));
    m_reverse->setObjectName(QStringLiteral("reverse"));
    copiesForm->addRow(m_collate);
    copiesForm->addRow(m_reverse);

    auto *paperBox = new QGroupBox(QStringLiteral("Paper"));
    auto *paperForm = new QFormLayout(paperBox);
    m_paper = new QComboBox;
    m_paper->setObjectName(QStringLiteral("paperSize"));
    // The id is stored as an int, the form in which choosePaper searches for it and settings()
    // reads it back.
    for (QPageSize::PageSizeId id : papers)
        m_paper->addItem(QPageSize(id).name(), int(id));
    paperForm->addRow(QStringLiteral("Paper si&ze:"), m_paper);
    m_orientation = new QComboBox;
    m_orientation->setObjectName(QStringLiteral("orientation"));
    m_orientation->addItem(QStringLiteral("Portrait"), int(QPageLayout::Portrait));
    m_orientation->addItem(QStringLiteral("Landscape"), int(QPageLayout::Landscape));
    paperForm->addRow(QStringLiteral("Orien&tation:"), m_orientation);
    m_duplex = new QComboBox;
    m_duplex->setObjectName(QStringLiteral("duplex"));
    m_duplex->addItem(QStringLiteral("One side"), int(QPrinter::DuplexNone));
    m_duplex->addItem(QStringLiteral("Both sides, long edge"), int(QPrinter::DuplexLongSide));
    m_duplex->addItem(QStringLiteral("Both sides, short edge"), int(QPrinter::DuplexShortSide));
    paperForm->addRow(QStringLiteral("&Sides:"), m_duplex);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton *print = buttons->button(QDialogButtonBox::Ok);
    // Only the text changes; the button keeps its accepting role and still leads to accept().
    print->setText(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("print"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PrintChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrintChooser::reject);

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(pagesBox);
    left->addWidget(copiesBox);
    columns->addLayout(left);
    columns->addWidget(paperBox, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    // The starting state, before the fields answer the user's changes.
    int entry = m_printers->count() - 1;
    // A starting queue that is no longer in the list leaves the file entry selected.
    if (!start.toFile)
        for (std::size_t i = 0; i < m_queues.size(); ++i)
            if (QString::fromStdString(m_queues[i].name) == start.queue)
                entry = int(i);
    m_printers->setCurrentIndex(entry);
    m_fileName->setText(start.fileName);
    m_copies->setValue(start.copies);
    m_collate->setChecked(start.collate);
    m_reverse->setChecked(start.reverse);
    (start.from > 0 ? m_range : m_all)->setChecked(true);
    m_from->setValue(start.from > 0 ? start.from : 1);
    m_to->setValue(start.from > 0 ? std::max(start.from, start.to) : 1);
    // findData gives -1 for a value it does not know; the first entry is taken then, as an index
    // of -1 would leave the box with nothing selected.
    m_pageSet->setCurrentIndex(std::max(0, m_pageSet->findData(start.pageSet)));
    choosePaper(start.pageSize);
    m_orientation->setCurrentIndex(m_orientation->findData(int(start.orientation)));
    m_duplex->setCurrentIndex(std::max(0, m_duplex->findData(int(start.duplex))));

    const auto rangeChosen = [this] {
        m_from->setEnabled(m_range->isChecked());
        m_to->setEnabled(m_range->isChecked());
    };
    connect(m_range, &QRadioButton::toggled, this, rangeChosen);
    // The signal reports only later changes, so the starting state is applied by a direct call.
    rangeChosen();
    connect(m_copies, &QSpinBox::valueChanged, this, [this](int copies) { m_collate->setEnabled(copies > 1); });
    m_collate->setEnabled(start.copies > 1);
    // Connected only after the starting entry is set; otherwise setting it would already adopt the
    // queue's paper over the one in `start`. A queue the user picks always brings its own paper,
    // while the call below leaves that to the caller.
    connect(m_printers, &QComboBox::currentIndexChanged, this, [this] { queueChosen(true); });
    connect(m_browse, &QPushButton::clicked, this, &PrintChooser::browse);
    queueChosen(adoptPaper);
    print->setDefault(true);
}

void PrintChooser::queueChosen(bool adoptPaper)
{
    const int index = m_printers->currentIndex();
    // With two queues, indexes 0 and 1 are queues and 2 is the file entry; no selection (-1)
    // counts as the file too.
    const bool toFile = index < 0 || std::size_t(index) >= m_queues.size();
    m_fileName->setEnabled(toFile);
    m_browse->setEnabled(toFile);
    // A file holds every page once in order; only a queue's server picks
    // pages or prints on both sides.
    m_pageSet->setEnabled(!toFile);
    m_duplex->setEnabled(!toFile);
    if (toFile) {
        // A name already there is kept, so switching to a queue and back does not lose what the
        // user typed.
        if (m_fileName->text().isEmpty())
            m_fileName->setText(QDir::home().filePath(QStringLiteral("print.pdf")));
        return;
    }
    // Despite its name the flag covers the sides as well as the paper.
    if (!adoptPaper)
        return;
    const Queue &queue = m_queues[std::size_t(index)];
    // A queue that names no paper, or one that is not recognised, leaves the current choice
    // standing.
    if (const std::string *media = optionOf(queue, "media")) {
        const QPageSize size = paperNamed(QString::fromStdString(*media));
        if (size.isValid())
            choosePaper(size);
    }
    if (const std::string *sides = optionOf(queue, "sides"))
        m_duplex->setCurrentIndex(std::max(0, m_duplex->findData(int(duplexNamed(*sides)))));
}

// Selects the paper, first adding an entry when the list lacks it. Added entries stay for the life
// of the dialog.
void PrintChooser::choosePaper(const QPageSize &size)
{
    int index = m_paper->findData(int(size.id()));
    // All custom sizes share one id, so finding that id does not mean finding this size; each gets
    // an entry of its own.
    if (index < 0 || size.id() == QPageSize::Custom) {
        m_paper->addItem(size.name(), int(size.id()));
        index = m_paper->count() - 1;
        // The id alone cannot restore a custom size, so the whole QPageSize is kept in a second
        // role, which settings() looks at first.
        m_paper->setItemData(index, QVariant::fromValue(size), Qt::UserRole + 1);
    }
    m_paper->setCurrentIndex(index);
}

void PrintChooser::browse()
{
    // On the heap and watched: the window it belongs to may go while it runs.
    QPointer<QFileDialog> dialog = new QFileDialog(this, QStringLiteral("Print to File"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("PDF files (*.pdf)"));
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->selectFile(m_fileName->text());
    const int result = dialog->exec();
    // The pointer turns null when the dialog was destroyed with its parent during exec(). This
    // object is then gone too, so no member may be touched.
    if (!dialog)
        return;
    const QStringList chosen = dialog->selectedFiles();
    // Without this each use of Browse would leave another dialog alive as a child until the
    // chooser goes.
    delete dialog.data();
    if (result == QDialog::Accepted && !chosen.isEmpty())
        m_fileName->setText(QDir::toNativeSeparators(chosen.first()));
}

PrintSettings PrintChooser::settings() const
{
    PrintSettings settings;
    const int index = m_printers->currentIndex();
    settings.toFile = index < 0 || std::size_t(index) >= m_queues.size();
    if (!settings.toFile)
        settings.queue = QString::fromStdString(m_queues[std::size_t(index)].name);
    settings.fileName = m_fileName->text().trimmed();
    settings.copies = m_copies->value();
    settings.collate = m_collate->isChecked();
    settings.reverse = m_reverse->isChecked();
    const QVariant custom = m_paper->currentData(Qt::UserRole + 1);
    settings.pageSize = custom.isValid() ? custom.value<QPageSize>()
                                         : QPageSize(QPageSize::PageSizeId(m_paper->currentData().toInt()));
    settings.orientation = QPageLayout::Orientation(m_orientation->currentData().toInt());
    settings.duplex = QPrinter::DuplexMode(m_duplex->currentData().toInt());
    // The disabled box still holds its last choice, so "odd" picked for a queue must not be
    // carried into a file.
    if (!settings.toFile)
        settings.pageSet = m_pageSet->currentData().toString();
    if (m_range->isChecked()) {
        // Numbers entered the wrong way round are swapped: 7 to 3 becomes 3 to 7.
        settings.from = std::min(m_from->value(), m_to->value());
        settings.to = std::max(m_from->value(), m_to->value());
    }
    return settings;
}

// Runs when Print is pressed. A name of blanks alone counts as none, in line with the trimming in
// settings(), and the dialog then stays open.
void PrintChooser::accept()
{
    // A file must be named; the user is taken to its field.
    if (settings().toFile && m_fileName->text().trimmed().isEmpty()) {
        m_fileName->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace wprint
