/*
 * Builds a fresh modal form from the fields collected by AddField each time Ask runs, and hands
 * the typed texts back only when the form is accepted. An edit in one box runs the check over all
 * fields again, which refreshes the reasons and the OK button together. Answers are not written
 * back to the stored fields, so a second Ask starts from the same first texts.
 */
#include "WFieldsDialog.h"

#include "ModalRun.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString toQ(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

void WFieldsDialog::AddField(std::string_view name, std::string_view caption, std::string_view text)
{
    m_fields.push_back({std::string(name), std::string(caption), std::string(text)});
}

bool WFieldsDialog::Ask(std::string_view caption, const Check &check, std::vector<std::string> &texts)
{
    QWidget *parent = m_owner ? m_owner->GetWidget() : nullptr;
    // On the heap and watched: the window it belongs to may go while it is up.
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("fieldsDialog"));
    dialog->setWindowTitle(toQ(caption));
    auto *grid = new QGridLayout;
    // Index i means the same field in edits, reasons and m_fields. The widgets belong to the
    // dialog, so these pointers may be used only while it lives.
    std::vector<QLineEdit *> edits;
    std::vector<QLabel *> reasons;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const Field &field = m_fields[i];
        auto *label = new QLabel(toQ(field.caption), dialog);
        auto *edit = new QLineEdit(toQ(field.text), dialog);
        edit->setObjectName(toQ(field.name));
        label->setBuddy(edit);
        auto *reason = new QLabel(dialog);
        reason->setObjectName(toQ(field.name + "Reason"));
        reason->setTextFormat(Qt::PlainText);
        const int row = static_cast<int>(i);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(reason, row, 2);
        edits.push_back(edit);
        reasons.push_back(reason);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Goes through all fields without stopping at the first refusal, so no label keeps an outdated
    // reason. With three fields of which only the second is refused, only that label shows text
    // and OK is off. Without a check nothing is refused.
    const auto recheck = [&] {
        bool fine = true;
        for (std::size_t i = 0; i < edits.size(); ++i) {
            const std::string reason = check ? check(i, edits[i]->text().toStdString()) : std::string();
            reasons[i]->setText(toQ(reason));
            fine = fine && reason.empty();
        }
        ok->setEnabled(fine);
    };
    for (QLineEdit *edit : edits)
        QObject::connect(edit, &QLineEdit::textChanged, dialog, recheck);
    // textChanged does not fire for the texts the boxes were created with, so this call sets the
    // reasons and OK for the opening state.
    recheck();

    const wmodal::Run run([dialog] {
        if (dialog)
            dialog->reject();
    });
    const bool accepted = dialog->exec() == QDialog::Accepted && !run.Cancelled();
    if (accepted && dialog) {
        texts.clear();
        for (QLineEdit *edit : edits)
            texts.push_back(edit->text().toStdString());
    }
    delete dialog.data();
    return accepted;
}
