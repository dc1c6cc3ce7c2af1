// The print dialog of the layer's own (Linux): a queue of the print server or
// a PDF file, copies, pages, paper, orientation and the queue's sides. It
// asks the server nothing: the queues it offers were listed before it opened
// (off the GUI thread), and the job is submitted after it closes, so a server
// that falls silent meanwhile cannot hold the window.
//
// Its fields carry object names, so that tests answer it as a user would:
// "printers" (the queues, then "Print to File (PDF)"), "filename", "browse",
// "copies", "collate", "reverse", "printAll", "printRange", "from", "to",
// "pageSetCombo", "paperSize", "orientation", "duplex"; the dialog itself is
// "printDialog".
#pragma once

#include "PrintQueue.h"

#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace wprint {

// What one print is made with.
struct PrintSettings {
    bool toFile = false;
    QString fileName;
    QString queue;
    int copies = 1;
    bool collate = true;
    bool reverse = false;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone; // for a queue
    // Of one print only, never offered again: 0 for all pages; "odd" or
    // "even" for every other page, empty for all.
    int from = 0;
    int to = 0;
    QString pageSet;
};

// The printer's own settings, and the printer made to carry `settings`;
// not the queue and its sides, which a PDF writer's settings do not carry.
PrintSettings settingsOf(const QPrinter &printer);
void applyTo(QPrinter &printer, const PrintSettings &settings);

// The entry of the printer list that prints to a file.
QString fileEntryText();

class PrintChooser final : public QDialog {
    Q_OBJECT
public:
    // Offers `queues`, starting from `start`; with `adoptPaper`, choosing a
    // queue also takes its default paper.
    PrintChooser(QWidget *parent, std::vector<Queue> queues, const PrintSettings &start, bool adoptPaper);

    // The settings as the user left them.
    PrintSettings settings() const;

    void accept() override;

private:
    void queueChosen(bool adoptPaper);
    void choosePaper(const QPageSize &size);
    void browse();

    std::vector<Queue> m_queues;
    QComboBox *m_printers;
    QLineEdit *m_fileName;
    QPushButton *m_browse;
    QSpinBox *m_copies;
    QCheckBox *m_collate;
    QCheckBox *m_reverse;
    QRadioButton *m_all;
    QRadioButton *m_range;
    QSpinBox *m_from;
    QSpinBox *m_to;
    QComboBox *m_pageSet;
    QComboBox *m_paper;
    QComboBox *m_orientation;
    QComboBox *m_duplex;
};

} // namespace wprint
