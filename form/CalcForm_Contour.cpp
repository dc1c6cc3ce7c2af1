// The Contour window's place in the form: opening it with what it reads of
// the form, telling it of each change of a box it follows, and writing its
// contour into the boxes.
#include "CalcForm.h"

#include "InputTable.h"
#include "contourfile.h"
#include "metric.h"

#include <new>

// Holds one contour window for the form and carries data both ways between them. ShowContour gives
// the window callbacks that read the form at the moment they are called, then connects to the
// barrel's change events; CloseContour disconnects those events and destroys the window. A change
// in the form reaches Contour_SourceChange, which asks the open window to refresh, while
// ContourToForm writes a contour back into the boxes. Contour() gives null when there is no window
// object and also when the object remains but its window is gone.
ContourWindow *CalcForm::Contour() const
{
    return m_contourWindow && m_contourWindow->IsWindow() ? m_contourWindow.get() : nullptr;
}

const calc::ShopContour *CalcForm::ContourInUse() const
{
    const ContourWindow *open = Contour();
    return open ? open->ContourInUse() : nullptr;
}

void CalcForm::ShowContour()
{
    if (!IsWindow())
        return;
    if (ContourWindow *open = Contour()) {
        open->Activate();
        return;
    }
    // An object whose window is gone may still be held here with its events connected. Closing it
    // first keeps the connections below from being made twice.
    CloseContour();
    ContourWindow::Sources from;
    from.boxes = [this] {
        calc::DetailsInput in;
        const calc::Barrel barrel = DetailsFrom().sources().barrel();
        in.barrelLength = barrel.length;
        in.boreSize = barrel.bore;
        in.threadLength = barrel.tenon().length;
        in.threadDiameter = barrel.tenon().startDiameter;
        in.cylLength = barrel.cylinderLength;
        in.cylDiameter = barrel.cylinder().startDiameter;
        in.taperLength = barrel.taper().length;
        in.muzDiameter = barrel.taper().endDiameter;
        in.numFlutes = barrel.flutes.count;
        in.fluteWidth = barrel.flutes.width;
        in.fluteDepth = barrel.flutes.depth;
        in.fluteLength = barrel.flutes.length;
        in.fluted = FlutingOnCheckBox && FlutingOnCheckBox->IsChecked();
        in.material = MaterialInForce();
        return in;
    };
    from.metric = [this] { return m_metric; };
    from.decimalComma = [this] { return m_decimalComma; };
    from.toForm = [this](const calc::ShopContour &contour) { return ContourToForm(contour); };
    from.changed = [this] { ClassCheck_SourceChange(nullptr, nullptr); };
    from.addRow = [this](const calc::ShopContour &contour) { return AddContourRow(contour); };
    for (const GroupRow &group : groupTable)
        if (WOptionButton *option = this->*group.option)
            from.builtIn.push_back(calc::groupContour(option->GetText().str(), group.preset));
    from.printDialog = printDialog;
    m_contourWindow.reset(new (std::nothrow) ContourWindow(std::move(from)));
    // Nothing is connected yet, so a failed allocation or opening needs only the reset.
    if (!m_contourWindow || !m_contourWindow->Open(this)) {
        m_contourWindow.reset();
        return;
    }
    AddFormKeysTo(*m_contourWindow);
    forEachBarrelChange(*this, [this](WEvent &event) { event.Connect(this, &CalcForm::Contour_SourceChange); });
}

void CalcForm::CloseContour()
{
    if (!m_contourWindow)
        return;
    forEachBarrelChange(*this, [this](WEvent &event) { event.Disconnect(this, &CalcForm::Contour_SourceChange); });
    m_contourWindow.reset();
}

bool CalcForm::Contour_SourceChange(WObject *, WEventData *)
{
    if (ContourWindow *open = Contour())
        open->RequestRefresh();
    return false;
}

std::string CalcForm::ContourToForm(const calc::ShopContour &contour)
{
    // A refusal comes before any box is written, so the form keeps its old barrel whole; an empty
    // string means success.
    if (std::string why = calc::boxesCannotHold(contour); !why.empty())
        return why;
    const calc::Section &cylinder = contour.sections.front();
    // With a single section, front and back are the same: the taper length becomes 0 and the
    // muzzle takes the cylinder's own end diameter.
    const bool taper = contour.sections.size() > 1;
    const calc::Section &last = contour.sections.back();
    const calc::FluteRun &f = contour.flutes;
    calc::BoxNumbers numbers{};
    numbers[inBarrelLength] = calc::contourLength(contour.sections);
    numbers[inBoreSize] = contour.bore;
    numbers[inThreadLength] = contour.tenonLength;
    numbers[inThreadDiameter] = contour.tenonDiameter;
    numbers[inCylLength] = cylinder.length;
    numbers[inCylDiameter] = cylinder.startDiameter;
    numbers[inTaperLength] = taper ? last.length : 0;
    numbers[inMuzDiameter] = last.endDiameter;
    // An unfluted contour leaves the flute boxes as they are.
    const bool fluted = f.count > 0;
    if (fluted) {
        numbers[inNumFlutes] = f.count;
        numbers[inFluteWidth] = f.width;
        numbers[inFluteDepth] = f.startDepth;
        // The box holds a length, not a position: flutes from 8 to 24 give 16, and where they
        // start is not kept.
        numbers[inFluteLength] = f.to - f.from;
    }
    // Quietly, as the units switch writes: the same barrel in the boxes is
    // no edit, so no chain runs and no row is added.
    for (std::size_t box = 0; box < inputBoxes; ++box) {
        // These four numbers are still zero for an unfluted contour and would overwrite the boxes.
        if (!fluted && (box == inNumFlutes || box == inFluteWidth || box == inFluteDepth || box == inFluteLength))
            continue;
        WTextBox *control = this->*inputTable[box].box;
        if (!control)
            continue;
        const double value = numbers[box];
        const WString inches(box == inNumFlutes ? std::to_string(static_cast<int>(value)) : calc::shortNumber(value));
        // The contour is in inches; only lengths are converted, so the flute count reads the same
        // in either units.
        const WString shown = m_metric && calc::isLength(InputBox(box)) ? ShownInMetric(inches) : inches;
        control->SetTextQuietly(shown);
    }
    // The quiet writes notified nobody, so the details and the class check are brought up to date
    // here, once, after the last box.
    m_detailsFeature.Refresh();
    ClassCheck_SourceChange(nullptr, nullptr);
    return {};
}
