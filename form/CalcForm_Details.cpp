// The details window's place in the form: opening it, and telling it when a
// box it reads has changed. The form's own handlers run first and do the
// same whether the window is open or not.
#include "CalcForm.h"

#include <new>

namespace {

template <class Fn>
void forEachSource(CalcForm &form, Fn &&f)
{
    for (WTextBox *box : {form.textBarrelLength, form.textBoreSize, form.textThreadLength, form.textCylLength,
                          form.textTaperLength, form.textThreadDiameter, form.textCylDiameter, form.textMuzDiameter,
                          form.textNumFlutes, form.textFluteWidth, form.textFluteDepth, form.textFluteLength})
        if (box)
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
    const BarrelDetailsWindow::Sources sources{
        textBarrelLength, textBoreSize,   textThreadLength, textCylLength,   textTaperLength,
        textThreadDiameter, textCylDiameter, textMuzDiameter, textNumFlutes, textFluteWidth,
        textFluteDepth,   textFluteLength, FlutingOnCheckBox, printDialog,
        [this](WTextBox *box) { return BoxNumber(box, box->GetText()); },
        [this] { return MaterialInForce(); },
        [this] { return m_decimalComma; }};
    m_details.reset(new (std::nothrow) BarrelDetailsWindow(sources));
    if (!m_details || !m_details->Open(this, m_metric)) {
        m_details.reset();
        return;
    }
    forEachSource(*this, [this](WEvent &event) { event.Connect(this, &CalcForm::Details_SourceChange); });
    AddFormKeysTo(*m_details);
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
