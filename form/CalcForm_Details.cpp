// The details window's place in the form: opening it, and telling it when a
// box it reads has changed. The form's own handlers run first and do the
// same whether the window is open or not.
#include "CalcForm.h"

#include "InputTable.h"

#include <new>

namespace {

template <class Fn>
void forEachSource(CalcForm &form, Fn &&f)
{
    for (const InputRow &input : inputTable)
        if (WTextBox *box = form.*input.box)
            f(box->ChangeEvent);
    if (form.FlutingOnCheckBox)
        f(form.FlutingOnCheckBox->ClickEvent);
}

} // namespace

void CalcForm::AddDetailsKey()
{
    m_detailsKey.ActivateEvent.Disconnect(this, &CalcForm::detailsKey_Activate);
    m_detailsKey.ActivateEvent.Connect(this, &CalcForm::detailsKey_Activate);
    m_detailsKey.Create(this, "Ctrl+D");
}

bool CalcForm::detailsKey_Activate(WObject *, WEventData *)
{
    ShowDetails();
    return false;
}

BarrelDetailsWindow *CalcForm::Details() const { return m_details && m_details->IsWindow() ? m_details.get() : nullptr; }

void CalcForm::ShowDetails()
{
    if (!IsWindow())
        return;
    if (BarrelDetailsWindow *open = Details()) {
        open->Activate();
        return;
    }
    CloseDetails();
    // The figures read the boxes as a Compute click does.
    BarrelDetailsWindow::Sources sources;
    for (std::size_t box = 0; box < inputTable.size(); ++box)
        sources.boxes[box] = this->*inputTable[box].box;
    sources.fluted = FlutingOnCheckBox;
    sources.printDialog = printDialog;
    sources.barrel = [this] { return BarrelShown(); };
    sources.decimalComma = [this] { return m_decimalComma; };
    m_details.reset(new (std::nothrow) BarrelDetailsWindow(sources));
    if (!m_details || !m_details->Open(this, m_metric)) {
        m_details.reset();
        return;
    }
    forEachSource(*this, [this](WEvent &event) { event.Connect(this, &CalcForm::Details_SourceChange); });
}

calc::Barrel CalcForm::BarrelShown()
{
    // The boxes' texts as they are now, read as a Compute click reads them,
    // but neither kept nor marked.
    calc::BoxNumbers numbers{};
    for (std::size_t box = 0; box < inputTable.size(); ++box)
        if (WTextBox *control = this->*inputTable[box].box)
            numbers[box] = BoxNumber(control, control->GetText());
    return calc::barrelOf(numbers, MaterialInForce());
}

void CalcForm::CloseDetails()
{
    if (!m_details)
        return;
    forEachSource(*this, [this](WEvent &event) { event.Disconnect(this, &CalcForm::Details_SourceChange); });
    m_details.reset();
}

bool CalcForm::Details_SourceChange(WObject *, WEventData *)
{
    if (BarrelDetailsWindow *open = Details())
        open->RequestRefresh();
    return false;
}
