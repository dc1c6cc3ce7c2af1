#include "WModalDialog.h"

#include "ModalRun.h"

#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QWidget>

#include <functional>

namespace {

// Escape pressed anywhere in the window: a key its control leaves alone
// comes up to the window, whether or not the window is the active one yet.
class EscapeFilter final : public QObject {
public:
    EscapeFilter(QObject *parent, std::function<void()> cancel) : QObject(parent), m_cancel(std::move(cancel)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                m_cancel();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_cancel;
};

} // namespace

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
    auto *escape = new EscapeFilter(window, [this] { EndModal(false); });
    window->installEventFilter(escape);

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
