#include "WModalDialog.h"

#include "ModalRun.h"

#include <QEventLoop>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

struct WModalDialog::Private {
    QEventLoop *loop = nullptr;
    bool accepted = false;
};

WModalDialog::WModalDialog() : d(new Private) { CloseEvent.Connect(this, &WModalDialog::CloseClicked); }

WModalDialog::~WModalDialog()
{
    EndModal(false);
    delete d;
}

bool WModalDialog::ShowModal()
{
    QWidget *window = GetWidget();
    if (!window || d->loop)
        return false;
    // A dialog's frame, above its owner, and nothing else of the program
    // takes input while it is up.
    window->setWindowFlags(window->windowFlags() | Qt::Dialog);
    window->setWindowModality(Qt::ApplicationModal);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, [this] { EndModal(false); });

    QEventLoop loop;
    d->loop = &loop;
    d->accepted = false;
    const wmodal::Run run([this] { EndModal(false); });
    window->show();
    window->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    d->loop = nullptr;
    delete escape;
    if (QWidget *still = GetWidget()) {
        still->hide();
        // The owner takes the keys again, as it had them before.
        if (QWidget *owner = still->parentWidget())
            owner->activateWindow();
    }
    return d->accepted && !run.Cancelled();
}

void WModalDialog::EndModal(bool accepted)
{
    if (!d->loop)
        return;
    d->accepted = accepted;
    d->loop->quit();
}

bool WModalDialog::IsRunning() const { return d->loop != nullptr; }

// The close box cancels; the window itself stays for its owner to destroy.
bool WModalDialog::CloseClicked(WObject *, WEventData *)
{
    EndModal(false);
    return true;
}
