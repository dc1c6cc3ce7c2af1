// Where a printed document goes, written so that a failure is never taken
// for success and no file is lost: the document is drawn as a PDF into a
// file of the program's own and handed over only once it is complete.
//
// - A queue: the finished file is submitted to the print server
//   (PrintQueue.h) with the options chosen in the dialog; a document given
//   up never reaches the queue. On Windows a printer of the system's is
//   drawn on directly, and its spooler takes the pages as they are drawn.
// - A file: written as files/FileWriting.h writes a file the user chose,
//   the same for a saved table: a link followed to the end of its chain, a
//   regular file replaced only when whole and keeping its owner and mode, a
//   special file written into as it is with the window answering.
//
// The file of the program's own is removed when the document is given up,
// when delivering it fails, and at an unplanned end (TempFiles.h).
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

namespace wprint {

// A queue of the print server as the layer's own dialog chose it (Linux),
// where the printer only carries the document's settings: the queue's name
// and the job options the printer cannot carry ("page-set", "sides"), which
// replace the printer's own of the same name.
struct QueueChoice {
    QString name;
    std::vector<std::pair<std::string, std::string>> options;
};

class PrintOutput {
public:
    // A document for the printer as the dialog left it, or for `queue` with
    // the printer's settings; null, with the message for the user in
    // `error`, when none can be started there. On Windows a queue is a
    // printer of the system's, drawn on directly.
    static std::unique_ptr<PrintOutput> open(QPrinter &printer, const QString &title, QString &error,
                                             const QueueChoice *queue = nullptr);
    ~PrintOutput();
    PrintOutput(const PrintOutput &) = delete;
    PrintOutput &operator=(const PrintOutput &) = delete;

    // What the document is drawn on: pages of the printer's size, margins and
    // resolution.
    QPagedPaintDevice *device();
    // Hands the complete document over, once its painter has ended; false,
    // with the message for the user in `error`, when it did not arrive.
    bool deliver(QString &error);

private:
    PrintOutput();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace wprint
