/*
 * Shows the beam figures and the drawing of the barrel described by the form, and saves or prints
 * them. RequestRefresh posts a call that ends in Refresh, which reads the barrel through
 * m_sources, has calc::barrelDetails compute and fills the boxes, the note and the drawing. The
 * rows of figureTable drive the binding of controls, the labels, the refresh and the printed
 * figures alike. Calculation is in inches throughout; m_metric only decides how lengths are
 * written and how the flute end text is read, so it must change together with that text.
 */
#include "BarrelDetailsWindow.h"

#include "DetailsPage.h"
#include "LinesPage.h"

#include "WMessageBox.h"
#include "WPrinterCanvas.h"
#include "WSaveFile.h"
#include "page.h"

#include "kernels.h"
#include "materials.h"
#include "metric.h"
#include "units.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <numbers>

namespace {

using W = BarrelDetailsWindow;

// One row per control: the control, its template item, name and what a
// screen reader calls it.
struct Item {
    WWindow *control;
    int id;
    const char *name;
    // Null where the control gets no accessible name of its own.
    const char *accessible;
};

// What every figure rests on, shown where the pointer rests on a figure.
WString modelNote(const calc::Material &m)
{
    // The modulus is divided by a million for the text, so 29000000 psi reads "29.0e6 psi".
    return WString("A beam clamped at the breech face: the whole cylinder length at the cylinder diameter, a "
                   "straight taper to the muzzle, the bore throughout, the flutes cut in where Flute on is "
                   "checked. Euler-Bernoulli bending, ") +
           WString(m.name) + WString::Format(" of %.3f lb/in\u00b3", m.density) +
           WString::Format(" and %.1fe6 psi", m.youngsModulus / 1e6) +
           WString::Format(", g = %.2f in/s\u00b2. The balance point takes the tenon, cylinder and taper as "
                           "turned, less the bore and the flutes.",
                           calc::gravityInches);
}

// Stands in every figure's box while the figures are not valid; the reason goes into the tooltip
// and the note.
constexpr const char *noFigure = "\u2014";

// The form's Barrel Stiffness is another figure: the shop's formula.
constexpr const char *deflectionNote = "The muzzle's deflection under a 1 lb load of the beam with the flutes cut "
                                       "(the form's Barrel Stiffness is the shop's formula, the flutes not cut). ";

// ShowUnits fills in "in" or "mm".
constexpr const char *fluteEndLabelText = "Flutes End From Muzzle (%s)";

// A length figure in the units shown: inches as `inchFormat` writes them,
// or millimetres with the digits of that inch text (0.001895 in is
// 0.04813 mm), or with `mmFormat` where a figure is a place, not a small
// difference.
std::string lengthText(double inches, bool metric, const char *inchFormat, const char *mmFormat = nullptr)
{
    const std::string inchText = WString::Format(inchFormat, inches).str();
    if (!metric)
        return inchText + " in";
    // The unrounded inches are converted, not the inch text: a balance point of 12.34 in with
    // "%.1f" gives "313.4 mm".
    if (mmFormat)
        return WString::Format(mmFormat, inches * calc::mmPerInch).str() + " mm";
    return calc::sameDigits(inches * calc::mmPerInch, inchText) + " mm";
}

// Each figure the window shows: its label and box (the box's template item
// follows the label's), what a screen reader and the page call it, which
// figure it shows and how. A figure more is a row more here, its two
// members and its two template items.
struct Figure {
    // Pointers to members, so that one constant table serves the window; they are applied with
    // this->* where a control is needed.
    WLabel W::*label;
    WTextBox W::*box;
    int labelId;
    const char *labelName, *boxName;
    const char *spoken;  // its box's name for a screen reader
    const char *printed; // its name on the page
    double calc::DetailsFigures::*value;
    const char *format;   // the number as shown, inches for a length
    bool length;          // a length, shown in the units in force
    const char *mmFormat; // a length's millimetres, or null: the inch text's digits
};
// Label ids go up by two because the id after each belongs to its box. 211 to 216 are taken by the
// other controls in Details_Create, so a new row needs ids outside them. The order of the rows is
// also the tab order and the order on the printed page.
constexpr Figure figureTable[] = {
    {&W::firstFrequencyLabel, &W::firstFrequencyText, 201, "firstFrequencyLabel", "firstFrequencyText",
     "First Natural Frequency", "First Natural Frequency", &calc::DetailsFigures::firstFrequency, "%.1f Hz", false,
     nullptr},
    {&W::secondFrequencyLabel, &W::secondFrequencyText, 203, "secondFrequencyLabel", "secondFrequencyText",
     "Second Natural Frequency", "Second Natural Frequency", &calc::DetailsFigures::secondFrequency, "%.1f Hz",
     false, nullptr},
    {&W::tipDeflectionLabel, &W::tipDeflectionText, 205, "tipDeflectionLabel", "tipDeflectionText",
     "Muzzle Deflection Under 1 lb", "Muzzle Deflection Under 1 lb", &calc::DetailsFigures::tipDeflection, "%.6f",
     true, nullptr},
    {&W::sagLabel, &W::sagText, 207, "sagLabel", "sagText", "Self-Weight Sag", "Self-Weight Sag",
     &calc::DetailsFigures::sag, "%.6f", true, nullptr},
    {&W::balancePointLabel, &W::balancePointText, 209, "balancePointLabel", "balancePointText", "Balance Point",
     "Balance Point (from breech face)", &calc::DetailsFigures::balancePoint, "%.2f", true, "%.1f"},
};

} // namespace

// The answer is in inches whichever units are shown: 50.8 typed in millimetres gives 2. A text
// still equal to the one ShowUnits wrote is read from the kept inch text instead, so that the
// rounding of the millimetres does not shift the figures.
double BarrelDetailsWindow::FluteEnd() const
{
    const WString text = fluteEndText.GetText();
    if (m_metric && text == m_fluteEndMetric)
        return calc::TextToNumber(m_fluteEndInches.str());
    const bool comma = m_sources.decimalComma && m_sources.decimalComma();
    const double number = calc::TextToNumber(comma ? calc::withDecimalPoint(text.str()) : text.str());
    return m_metric ? number / calc::mmPerInch : number;
}

void BarrelDetailsWindow::ShowUnits(bool metric)
{
    // Converting twice would take millimetres for inches and multiply them again.
    if (!IsWindow() || metric == m_metric)
        return;
    const WString text = fluteEndText.GetText();
    if (metric) {
        // Both texts are kept, the inches as typed and the millimetres made from them; comparing
        // the box with the second tells later whether it has been edited.
        m_fluteEndInches = text;
        const bool comma = m_sources.decimalComma && m_sources.decimalComma();
        m_fluteEndMetric = WString(calc::millimetresText(
            calc::TextToNumber(comma ? calc::withDecimalPoint(text.str()) : text.str())));
        fluteEndText.SetTextQuietly(m_fluteEndMetric);
    } else {
        // An untouched box gets its inch text back exactly; an edited one is converted. FluteEnd
        // divides by mmPerInch here only because m_metric still holds the old units, so the
        // assignment below has to come after this.
        fluteEndText.SetTextQuietly(text == m_fluteEndMetric ? m_fluteEndInches
                                                             : WString(calc::inchesText(FluteEnd())));
    }
    m_metric = metric;
    fluteEndLabel.SetText(WString::Format(fluteEndLabelText, metric ? "mm" : "in"));
    // A length's label names mm where the figure is in mm; in inches it is
    // as it always was.
    for (const Figure &figure : figureTable) {
        if (!figure.length)
            continue;
        // Starting from the printed name each time keeps the unit from piling up. "Self-Weight
        // Sag" becomes "Self-Weight Sag (mm)", while "Balance Point (from breech face)" has a
        // bracket already and becomes "Balance Point (mm from breech face)".
        std::string label = figure.printed;
        if (metric) {
            const std::size_t open = label.find('(');
            label = open == std::string::npos ? label + " (mm)" : label.insert(open + 1, "mm ");
        }
        (this->*figure.label).SetText(WString(label));
    }
    // Figures, note and drawing were made for the old units; m_metric has to be set by now, since
    // Refresh writes lengths by it.
    Refresh();
}

// The handlers are connected before there is a window, because Details_Create is what binds the
// controls when one is made. The boxes that the sources point to are read again at each refresh,
// so they must live as long as this window is in use.
BarrelDetailsWindow::BarrelDetailsWindow(const Sources &sources) : m_sources(sources)
{
    CreateEvent.Connect(this, &W::Details_Create);
    DestroyEvent.Connect(this, &W::Details_Destroy);
    m_refresh.CallEvent.Connect(this, &W::Refresh_Call);
    fluteEndText.ChangeEvent.Connect(this, &W::fluteEndText_Change);
    saveDrawing.ClickEvent.Connect(this, &W::saveDrawing_Click);
    printDetails.ClickEvent.Connect(this, &W::printDetails_Click);
}

// The posted call is dropped so that it cannot reach an object that is gone, and the window is
// destroyed while the control members are still alive.
BarrelDetailsWindow::~BarrelDetailsWindow()
{
    m_refresh.Cancel();
    if (IsWindow())
        Destroy();
}

bool BarrelDetailsWindow::Open(WWindow *beside, bool metric)
{
    if (!LoadWindow(WResourceID("ID_BarrelDetails"), beside))
        return false;
    if (beside)
        PlaceBeside(*beside);
    ShowUnits(metric);
    // ShowUnits refreshes only when the units change, so this call fills the window in the other
    // case, before it is shown.
    Refresh();
    Show();
    return true;
}

bool BarrelDetailsWindow::Details_Create(WObject *, WEventData *event)
{
    SetName("BarrelDetails");
    std::vector<Item> items;
    for (const Figure &figure : figureTable) {
        items.push_back({&(this->*figure.label), figure.labelId, figure.labelName, nullptr});
        // The box takes the id after its label's: 201 is the first label, 202 its box.
        items.push_back({&(this->*figure.box), figure.labelId + 1, figure.boxName, figure.spoken});
    }
    items.insert(items.end(), {
        {&fluteEndLabel, 211, "fluteEndLabel", nullptr},
        {&fluteEndText, 212, "fluteEndText", "Flutes End From Muzzle"},
        {&lengthNote, 213, "lengthNote", nullptr},
        {&barrelDrawing, 214, "barrelDrawing", "Barrel Drawing"},
        {&saveDrawing, 215, "saveDrawing", nullptr},
        {&printDetails, 216, "printDetails", nullptr},
    });
    for (const Item &item : items) {
        WWindow &control = *item.control;
        if (!control.Bind(this, item.id)) {
            // One item that cannot be bound gives up the whole window, since the code after the
            // loop and Refresh use the controls without testing them.
            static_cast<WCreateEventData *>(event)->abort = true;
            return false;
        }
        control.SetName(item.name);
        if (item.accessible)
            control.SetAccessibleName(item.accessible);
    }
    // Each label names its box for a screen reader; the figures are read only.
    std::vector<WWindow *> tabOrder;
    for (const Figure &figure : figureTable) {
        (this->*figure.box).SetReadOnly(true);
        (this->*figure.label).SetBuddy(&(this->*figure.box));
        // Tab goes through the figures in table order, then to the flute end and the two buttons.
        tabOrder.push_back(&(this->*figure.box));
    }
    fluteEndLabel.SetBuddy(&fluteEndText);
    barrelDrawing.SetToolTip(modelNote(calc::steel));
    m_saveDialog.SetOwner(this);
    tabOrder.insert(tabOrder.end(), {&fluteEndText, &saveDrawing, &printDetails});
    ArrangeTabOrder(tabOrder);
    return false;
}

bool BarrelDetailsWindow::Details_Destroy(WObject *, WEventData *)
{
    // This object can outlive its window and open another, so a refresh posted for the closed one
    // is dropped.
    m_refresh.Cancel();
    return false;
}

// Puts the work off to a posted call instead of computing inside the change that asked for it. A
// direct Refresh in the meantime cancels that call.
void BarrelDetailsWindow::RequestRefresh()
{
    if (IsWindow())
        m_refresh.Post();
}

bool BarrelDetailsWindow::Refresh_Call(WObject *, WEventData *)
{
    Refresh();
    return false;
}

bool BarrelDetailsWindow::fluteEndText_Change(WObject *, WEventData *)
{
    RequestRefresh();
    return false;
}

calc::Barrel BarrelDetailsWindow::ReadBarrel() const
{
    // A barrel function, where given, decides alone and the boxes are not read.
    if (m_sources.barrel)
        return m_sources.barrel();
    // Starts at zeros, so a box without a source counts as 0.
    calc::BoxNumbers numbers{};
    for (std::size_t box = 0; box < numbers.size(); ++box)
        if (const WTextBox *source = m_sources.boxes[box])
            numbers[box] = calc::TextToNumber(source->GetText().str());
    return calc::barrelOf(numbers);
}

// Without a check box to ask, the barrel counts as not fluted.
bool BarrelDetailsWindow::Fluted() const { return m_sources.fluted && m_sources.fluted->IsChecked(); }

void BarrelDetailsWindow::Refresh()
{
    if (!IsWindow())
        return;
    // This run does the work of a refresh still waiting, so the waiting one is cancelled;
    // RefreshPending callers rely on the figures being current afterwards.
    m_refresh.Cancel();
    const calc::Barrel barrel = ReadBarrel();
    const bool fluted = Fluted();
    const double fluteEnd = FluteEnd();
    const calc::DetailsFigures f = calc::barrelDetails(barrel, fluted, fluteEnd);
    // Frequencies are always Hz; lengths are in the units the form shows.
    for (const Figure &figure : figureTable) {
        const double value = f.*figure.value;
        const std::string text = figure.length ? lengthText(value, m_metric, figure.format, figure.mmFormat)
                                               : WString::Format(figure.format, value).str();
        WTextBox &box = this->*figure.box;
        // The text is formatted even for invalid figures, but then only the dash is shown.
        box.SetText(f.valid ? WString(text) : WString(noFigure));
        WString tip = f.valid ? modelNote(barrel.material) : WString(f.reason);
        // The row is recognised by the member it shows, so it may move within the table.
        if (figure.value == &calc::DetailsFigures::tipDeflection && f.valid)
            tip = WString(deflectionNote) + tip;
        box.SetToolTip(tip);
    }
    // The note names the length the beam was computed with: 26 in is written "26.00 in." or "660.4
    // mm.". For invalid figures it carries the reason, otherwise it is emptied so that an old note
    // does not stay.
    if (f.valid && f.lengthsDisagree)
        lengthNote.SetText(WString("Barrel Length differs from Cylinder Length + Taper Length; the figures take ") +
                           WString(lengthText(f.beamLength, m_metric, "%.2f", "%.1f") + "."));
    else
        lengthNote.SetText(f.valid ? "" : WString(f.reason));
    // Called for invalid figures too: the outline and the clamp can still be drawn, without
    // balance point and mode.
    barrelDrawing.SetContent(barrelDrawingContent(barrel, fluted, fluteEnd, f));
}

bool BarrelDetailsWindow::saveDrawing_Click(WObject *, WEventData *)
{
    WString name;
    if (m_saveDialog.AskSaveName("Save Drawing As", "PNG images (*.png)", "png", name))
        SaveDrawingTo(name);
    return false;
}

bool BarrelDetailsWindow::SaveDrawingTo(const WString &name)
{
    WSaveFile file;
    file.SetOwner(this, "Save Drawing As");
    const std::string png = barrelDrawing.PngBytes();
    // The order matters: with no picture the file is never opened, and Commit comes only after the
    // whole picture has been written. The first step that fails skips the rest.
    if (png.empty() || !file.Open(name) || !file.Write(png) || !file.Commit()) {
        // A read-only file the user chose to keep needs no message, as at
        // Save Table As.
        if (file.Declined())
            return false;
        // With no picture the file was not tried, so it has no error of its own to report.
        const WString reason = png.empty() ? WString("the drawing could not be made") : file.ErrorText();
        WMessageBox::Show(this, "Save Drawing As",
                          WString("The drawing was not saved to \"") + name + "\": " + reason + ".");
        return false;
    }
    return true;
}

bool BarrelDetailsWindow::printDetails_Click(WObject *, WEventData *)
{
    PrintDetails();
    return false;
}

void BarrelDetailsWindow::PrintDetails()
{
    // As on the table's page: the moment of the click.
    const std::string date = report::dateText(std::chrono::system_clock::now());
    const Sources &s = m_sources;
    auto text = [](const WTextBox *box) { return box ? box->GetText().str() : std::string(); };
    std::vector<std::pair<std::string, std::string>> boxes;
    // Each length with its unit.
    for (const calc::BoxRow &row : calc::boxTable)
        boxes.emplace_back(row.name, row.unit == calc::UnitKind::length
                                         ? withLengthUnit(text(s.boxes[row.box]), m_metric)
                                         : text(s.boxes[row.box]));
    boxes.emplace_back("Flute on", Fluted() ? "checked" : "not checked");
    boxes.emplace_back("Flutes End From Muzzle", withLengthUnit(text(&fluteEndText), m_metric));
    // A change may still be waiting for its posted refresh. Without this call the page could pair
    // new box texts with old figures, since the figures below are copied from the window's boxes.
    Refresh();
    // Taken once and used for the weights, the material and the dimensions, so that they describe
    // the same barrel.
    const calc::DetailsInput input = calc::detailsInputOf(ReadBarrel(), Fluted(), FluteEnd());
    std::vector<std::pair<std::string, std::string>> figures = detailsWeights(input, m_metric);
    for (const Figure &figure : figureTable)
        figures.emplace_back(figure.printed, text(&(this->*figure.box)));
    const std::vector<std::string> lines =
        detailsPageLines(date, boxes, input.material, figures, lengthNote.GetText().str());
    const WPictureContent drawing =
        dimensionedDrawing(barrelDrawing.Content(), input, calc::barrelDetails(input), m_metric);

    // Lines and drawing are complete before the dialog comes up. Without a dialog, or when Show
    // gives false, nothing is printed and no message appears.
    if (!s.printDialog || !s.printDialog->Show())
        return;
    WPrinterCanvas canvas;
    canvas.Attach(*s.printDialog);
    // An empty text means that the page was printed.
    const std::string fault = printLinesPage(canvas, "Barrel Details", lines, &drawing);
    if (!fault.empty())
        WMessageBox::Show(this, "Print Details", WString(fault));
    // Reached after a fault as well, so the canvas is released either way.
    canvas.Release();
}

// Builds the page from its arguments alone, without touching the window: title, heading, the
// inputs with the material, the figures and, if there is one, the note.
std::vector<std::string> detailsPageLines(std::string_view date,
                                          const std::vector<std::pair<std::string, std::string>> &boxes,
                                          const calc::Material &material,
                                          const std::vector<std::pair<std::string, std::string>> &figures,
                                          const std::string &note)
{
    std::vector<std::string> lines{pageTitleLine(date), ""};
    lines.push_back("Barrel Details");
    lines.push_back("");
    const auto field = pageFieldLine;
    for (const auto &[name, value] : boxes)
        lines.push_back(field(name, value));
    lines.push_back(field("Material", std::string(material.name) +
                                          WString::Format(", %.3f lb/in\u00b3", material.density).str() +
                                          WString::Format(", %.1fe6 psi", material.youngsModulus / 1e6).str()));
    lines.push_back("");
    for (const auto &[name, value] : figures)
        lines.push_back(field(name, value));
    // An empty note adds no blank line either.
    if (!note.empty()) {
        lines.push_back("");
        lines.push_back(note);
    }
    return lines;
}

// Coordinates are inches: x runs from the breech face at 0 to the muzzle at L, y is the distance
// from the bore's axis, up positive. Shapes are added from the body outwards to the marks, and the
// order counts where one lies over another.
WPictureContent barrelDrawingContent(const calc::Barrel &barrel, bool fluted, double fluteEnd,
                                     const calc::DetailsFigures &f)
{
    const double cylLength = barrel.cylinderLength, taperLength = barrel.taper().length;
    const double threadLength = barrel.tenon().length, threadDiameter = barrel.tenon().startDiameter;
    const double cylDiameter = barrel.cylinder().startDiameter, muzDiameter = barrel.taper().endDiameter;
    const double boreSize = barrel.bore;
    const calc::Flutes &flutes = barrel.flutes;
    WPictureContent c;
    // The thread length is not added, because the tenon is part of the cylinder: 3 in of cylinder
    // and 23 in of taper make 26.
    const double L = cylLength + taperLength;
    // Without a taper the muzzle keeps the cylinder's radius and the muzzle diameter is ignored.
    const double rc = cylDiameter / 2, rm = taperLength > 0 ? muzDiameter / 2 : rc;
    const double rt = threadDiameter / 2, lt = std::clamp(threadLength, 0.0, cylLength), b = boreSize / 2;
    // Only an outline that makes sense is drawn.
    if (!(L > 0) || !(cylLength > 0) || !(rc > 0) || !(rm > 0) || !std::isfinite(L) || !std::isfinite(rc) ||
        !std::isfinite(rm) || L > 1e6 || rc > 1e6 || rm > 1e6)
        return c;
    using Ink = WPictureShape::Ink;
    auto box = [](double x0, double x1, double y0, double y1) {
        return std::vector<WPicturePoint>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    if (lt > 0 && rt > 0 && std::isfinite(rt) && rt < 1e6)
        c.shapes.push_back({Ink::Solid, true, box(0, lt, -rt, rt)});
    // Begins where the tenon ends: with a 1 in thread on a 3 in cylinder this runs from 1 to 3.
    c.shapes.push_back({Ink::Solid, true, box(lt, cylLength, -rc, rc)});
    if (taperLength > 0)
        c.shapes.push_back({Ink::Solid, true, {{cylLength, rc}, {L, rm}, {L, -rm}, {cylLength, -rc}}});
    // A bore as wide as the barrel's thicker end or wider is left out. One of 0.3 in gives lines
    // at 0.15 and -0.15.
    if (b > 0 && b < std::max(rc, rm)) {
        c.shapes.push_back({Ink::Dashed, false, {{0, b}, {L, b}}});
        c.shapes.push_back({Ink::Dashed, false, {{0, -b}, {L, -b}}});
    }
    // The size that clamp, wedge and mode are scaled by; the tenon counts only if it has a length.
    const double rmax = std::max({rc, rm, lt > 0 ? rt : 0.0});
    // The flutes where they run: cut into the outline to their depth, top
    // and bottom, as the barrel's edge shows them.
    if (f.valid && fluted && flutes.count >= 1 && flutes.length > 0 && flutes.width > 0) {
        // On a 26 in barrel, flutes 10 in long ending 2 in from the muzzle run from 14 to 24.
        // Flutes longer than the room left start at the breech face.
        const double to = L - fluteEnd, from = std::max(0.0, to - flutes.length);
        auto surface = [&](double z) {
            if (z < lt)
                return rt;
            // On the taper the radius changes evenly: from 0.6 to 0.4 over 20 in, it is 0.5
            // halfway along.
            return z <= cylLength ? rc : rc + (rm - rc) * (z - cylLength) / taperLength;
        };
        // A flute end that leaves no length draws no flutes.
        if (to > from) {
            std::vector<double> at{from, to};
            // The points where the outline bends are put in before the last one, which keeps the
            // list ascending because lt is not beyond cylLength. Flutes from 2 to 24 on a 3 in
            // cylinder with a 1 in tenon give 2, 3, 24; without the 3 the band's edge would cut
            // straight across the bend.
            for (double z : {lt, cylLength})
                if (z > from && z < to)
                    at.insert(at.end() - 1, z);
            for (double side : {1.0, -1.0}) {
                std::vector<WPicturePoint> band;
                for (double z : at)
                    band.push_back({z, side * surface(z)});
                // Back along the bottom of the flute in reverse, so the band closes without
                // crossing itself.
                for (auto z = at.rbegin(); z != at.rend(); ++z)
                    band.push_back({*z, side * (surface(*z) - flutes.depth)});
                c.shapes.push_back({Ink::Band, true, std::move(band)});
            }
            // The surface's edge again over the bands, so the outline stays whole.
            for (double side : {1.0, -1.0}) {
                std::vector<WPicturePoint> edge;
                for (double z : at)
                    edge.push_back({z, side * surface(z)});
                c.shapes.push_back({Ink::Line, false, std::move(edge)});
            }
        }
    }
    // The clamp: a wall at the breech face, hatched behind it.
    const double h = rmax * 1.4, step = rmax * 0.35;
    c.shapes.push_back({Ink::Mark, false, {{0, -h}, {0, h}}});
    // Step is a quarter of h, which makes eight strokes, each slanting down behind the wall. The
    // tiny allowance keeps the last one, at h, when the added steps come out a little above it.
    for (double y = -h + step; y <= h + 1e-9; y += step)
        c.shapes.push_back({Ink::Mark, false, {{0, y}, {-step, y - step}}});
    c.labels.push_back({{0, h}, "Clamp", true});
    // From here on the marks need computed figures.
    if (!f.valid)
        return c;
    // The balance point: a wedge under the barrel, pointing up at it.
    const double below = -rmax * 1.15, w = rmax * 0.3;
    c.shapes.push_back(
        {Ink::Mark, true, {{f.balancePoint, below}, {f.balancePoint - w, below - w * 1.4}, {f.balancePoint + w, below - w * 1.4}}});
    c.labels.push_back({{f.balancePoint, below - w * 1.4}, "Balance", false});
    // The first mode, its muzzle swing drawn as a share of the barrel's
    // size (only its shape is meaningful).
    if (f.modeAt.size() == f.mode.size() && f.mode.size() > 1) {
        std::vector<WPicturePoint> mode;
        // A swing of 1 is drawn 1.6 times rmax high, so 0.96 for an rmax of 0.6.
        for (size_t i = 0; i < f.mode.size(); ++i)
            mode.push_back({f.modeAt[i], f.mode[i] * rmax * 1.6});
        c.shapes.push_back({Ink::Faint, false, std::move(mode)});
    }
    return c;
}
