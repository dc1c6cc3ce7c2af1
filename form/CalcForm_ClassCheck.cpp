// The class check's place in the form: opening it, and telling it when a box
// it reads, the material or the units have changed. The form's own handlers
// run first and do the same whether the window is open or not.
#include "CalcForm.h"

#include "InputTable.h"

#include <new>

namespace {

// The boxes the class check reads, and what each is of the barrel.
struct Source {
    WTextBox *CalcForm_Base::*box;
    double calc::DetailsInput::*field;
};
constexpr Source sources[] = {
    {&CalcForm_Base::textBarrelLength, &calc::DetailsInput::barrelLength},
    {&CalcForm_Base::textBoreSize, &calc::DetailsInput::boreSize},
    {&CalcForm_Base::textThreadLength, &calc::DetailsInput::threadLength},
    {&CalcForm_Base::textCylLength, &calc::DetailsInput::cylLength},
    {&CalcForm_Base::textTaperLength, &calc::DetailsInput::taperLength},
    {&CalcForm_Base::textThreadDiameter, &calc::DetailsInput::threadDiameter},
    {&CalcForm_Base::textCylDiameter, &calc::DetailsInput::cylDiameter},
    {&CalcForm_Base::textMuzDiameter, &calc::DetailsInput::muzDiameter},
    {&CalcForm_Base::textNumFlutes, &calc::DetailsInput::numFlutes},
    {&CalcForm_Base::textFluteWidth, &calc::DetailsInput::fluteWidth},
    {&CalcForm_Base::textFluteDepth, &calc::DetailsInput::fluteDepth},
    {&CalcForm_Base::textFluteLength, &calc::DetailsInput::fluteLength},
};


} // namespace

ClassCheckWindow *CalcForm::ClassCheck() const
{
    return m_classCheck && m_classCheck->IsWindow() ? m_classCheck.get() : nullptr;
}

void CalcForm::ShowClassCheck()
{
    if (!IsWindow())
        return;
    if (ClassCheckWindow *open = ClassCheck()) {
        open->Activate();
        return;
    }
    CloseClassCheck();
    ClassCheckWindow::Sources check;
    // The barrel as a Compute click reads the boxes.
    check.boxes = [this] {
        calc::DetailsInput in;
        for (const Source &s : sources)
            if (WTextBox *box = this->*s.box)
                in.*s.field = BoxNumber(box, box->GetText());
        in.fluted = FlutingOnCheckBox && FlutingOnCheckBox->IsChecked();
        in.material = MaterialInForce();
        return in;
    };
    check.contour = [this] { return ContourInUse(); };
    check.metric = [this] { return m_metric; };
    check.decimalComma = [this] { return m_decimalComma; };
    check.printDialog = printDialog;
    m_classCheck.reset(new (std::nothrow) ClassCheckWindow(std::move(check)));
    if (!m_classCheck || !m_classCheck->Open(this)) {
        m_classCheck.reset();
        return;
    }
    forEachBarrelChange(*this, [this](WEvent &event) { event.Connect(this, &CalcForm::ClassCheck_SourceChange); });
}

void CalcForm::CloseClassCheck()
{
    if (!m_classCheck)
        return;
    forEachBarrelChange(*this, [this](WEvent &event) { event.Disconnect(this, &CalcForm::ClassCheck_SourceChange); });
    m_classCheck.reset();
}

bool CalcForm::ClassCheck_SourceChange(WObject *, WEventData *)
{
    if (ClassCheckWindow *open = ClassCheck())
        open->RequestRefresh();
    return false;
}
