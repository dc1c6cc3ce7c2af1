/*
 * Both questions end in Ask, where a suffix pointer means saving and a null one means opening. Ask
 * builds a new QFileDialog each time, runs it modally and writes the caller's name only when a
 * file was accepted. The accepted name also goes into m_last, which saving and opening share, so
 * the next question of either kind starts from it.
 */
#include "WFileDialog.h"

#include "ModalRun.h"
#include "QtSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

bool WFileDialog::AskSaveName(const WString &caption, const WString &filter, const WString &suffix, WString &name)
{
    return Ask(caption, filter, &suffix, name);
}

bool WFileDialog::AskOpenName(const WString &caption, const WString &filter, WString &name)
{
    return Ask(caption, filter, nullptr, name);
}

bool WFileDialog::Ask(const WString &caption, const WString &filter, const WString *saveSuffix, WString &name)
{
    QWidget *parent = m_owner ? m_owner->GetWidget() : nullptr;
    // On the heap and watched: the window it belongs to may go while it runs.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, wqt::toQString(caption));
    dialog->setAcceptMode(saveSuffix ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(saveSuffix ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilter(wqt::toQString(filter));
    if (saveSuffix)
        dialog->setDefaultSuffix(wqt::toQString(*saveSuffix));
    if (!m_last.IsEmpty()) {
        dialog->selectFile(wqt::toQString(m_last));
    } else {
        dialog->setDirectory(QDir::homePath());
        if (saveSuffix && !m_proposed.IsEmpty())
            dialog->selectFile(wqt::toQString(m_proposed));
    }
    const wmodal::Run run([dialog] {
        if (dialog)
            dialog->reject();
    });
    const int result = dialog->exec();
    // The parent window deletes its child dialogs, so after exec() the pointer can be null and
    // there is nothing left to ask or delete.
    if (!dialog)
        return false;
    const QStringList chosen = dialog->selectedFiles();
    delete dialog.data();
    // The answers were read before the delete. A run that was cancelled counts as a refusal
    // whatever the dialog returned.
    if (result != QDialog::Accepted || run.Cancelled() || chosen.isEmpty())
        return false;
    name = wqt::fromQString(QDir::toNativeSeparators(chosen.first()));
    m_last = name;
    return true;
}
