/*
 * Edits one contour, m_contour, and shows its drawing and figures next to a library of kept ones.
 * A user's edit goes through AfterEdit, which reads all the controls back into m_contour, drops
 * the link to the form and recomputes; a contour set by the program goes the other way, through
 * ShowContour. While m_showing is above zero the program is filling controls, and their change
 * events do not count as edits. m_shown holds the text put in a control with the exact value
 * behind it, so a text that still matches reads back as that value. While linked, Refresh rebuilds
 * m_contour from the form's boxes.
 */
#include "ContourWindow.h"

#include "ContourDrawing.h"

#include "LinesPage.h"
#include "WClipboard.h"
#include "WFieldsDialog.h"
#include "WMessageBox.h"
#include "WPrinterCanvas.h"
#include "date.h"

#include "contourfile.h"
#include "contoursolve.h"
#include "materials.h"
#include "metric.h"

#include <chrono>
#include <cmath>

namespace {

using W = ContourWindow;
// Fills the figure boxes while the contour gives no figures; the reason is then in their tooltips.
constexpr const char *noFigure = "\u2014";

// The order is that of the headings ShowLabels gives the table. The last name is the number of
// columns.
enum Column { lengthColumn, startColumn, endColumn, columns };

struct Item {
    WWindow *control;
    int id;
    const char *name;
};

// The key of a table cell in m_shown: "s2.1" is the start diameter in the third row. The field
// boxes use their label's name as the key in the same map.
std::string cellKey(int row, int column) { return "s" + std::to_string(row) + "." + std::to_string(column); }

} // namespace

// The order of the fields matters in two places: ShowContour pairs them with its values by
// position, and ReadContour takes the tenon, bore, device and flutes from positions 0 to 11. A
// field that is added or moved needs both changed.
ContourWindow::ContourWindow(Sources sources)
    : m_sources(std::move(sources)),
      m_fields{
          {&contourTenonLengthText, &contourTenonLengthLabel, "Tenon Length (%s)", Measure::length},
          {&contourTenonDiameterText, &contourTenonDiameterLabel, "Tenon Diameter (%s)", Measure::length},
          {&contourBoreText, &contourBoreLabel, "Bore Size (%s)", Measure::length},
          {&contourDeviceWeightText, &contourDeviceWeightLabel, "Device Weight (%s)", Measure::weight},
          {&contourDeviceLengthText, &contourDeviceLengthLabel, "Device Length (%s)", Measure::length},
          {&contourDeviceFromText, &contourDeviceFromLabel, "Device From (%s)", Measure::length},
          {&contourFluteCountText, &contourFluteCountLabel, "Flutes", Measure::count},
          {&contourFluteWidthText, &contourFluteWidthLabel, "Flute Width (%s)", Measure::length},
          {&contourFluteFromText, &contourFluteFromLabel, "Flutes From (%s)", Measure::length},
          {&contourFluteToText, &contourFluteToLabel, "Flutes To (%s)", Measure::length},
          {&contourFluteStartDepthText, &contourFluteStartDepthLabel, "Start Depth (%s)", Measure::length},
          {&contourFluteEndDepthText, &contourFluteEndDepthLabel, "End Depth (%s)", Measure::length},
      }
{
    CreateEvent.Connect(this, &W::Contour_Create);
    DestroyEvent.Connect(this, &W::Contour_Destroy);
    m_refresh.CallEvent.Connect(this, &W::Refresh_Call);
    contourNameText.ChangeEvent.Connect(this, &W::Edit_Change);
    contourSections.ChangeEvent.Connect(this, &W::Edit_Change);
    for (Field &field : m_fields)
        field.box->ChangeEvent.Connect(this, &W::Edit_Change);
    contourLibraryChoice.ChangeEvent.Connect(this, &W::Library_Change);
    // These buttons share one handler that tells them apart by their address, so a new button
    // needs an entry here, one in Contour_Create's table and a branch in Button_Click.
    for (WCommandButton *button :
         {&contourAddSectionButton, &contourInsertSectionButton, &contourRemoveSectionButton, &contourFromFormButton,
          &contourToFormButton, &contourFindButton, &contourSaveButton, &contourRenameButton, &contourDeleteButton,
          &contourDuplicateButton, &contourImportButton, &contourExportButton, &contourPrintButton,
          &contourCopyButton, &contourComputeButton})
        button->ClickEvent.Connect(this, &W::Button_Click);
}

ContourWindow::~ContourWindow()
{
    // The waiting refresh is dropped and the window destroyed here, while the controls and
    // m_sources still exist, because Refresh and Contour_Destroy use them.
    m_refresh.Cancel();
    if (IsWindow())
        Destroy();
}

bool ContourWindow::Open(WWindow *beside)
{
    if (!LoadWindow(WResourceID("ID_Contour"), beside))
        return false;
    if (beside)
        PlaceBeside(*beside);
    Show();
    return true;
}

bool ContourWindow::Contour_Create(WObject *, WEventData *event)
{
    SetName("Contour");
    // Each id must be that of the control in the ID_Contour resource. The names also serve inside
    // the window: ShowContour and ReadContour use the field labels' names as keys in m_shown, so
    // two equal names would mix up their values.
    const Item items[] = {
        {&contourLibraryLabel, 301, "contourLibraryLabel"},
        {&contourLibraryChoice, 302, "contourLibraryChoice"},
        {&contourSaveButton, 303, "contourSaveButton"},
        {&contourRenameButton, 304, "contourRenameButton"},
        {&contourDeleteButton, 305, "contourDeleteButton"},
        {&contourDuplicateButton, 306, "contourDuplicateButton"},
        {&contourImportButton, 307, "contourImportButton"},
        {&contourExportButton, 308, "contourExportButton"},
        {&contourLibraryNote, 309, "contourLibraryNote"},
        {&contourNameLabel, 310, "contourNameLabel"},
        {&contourNameText, 311, "contourNameText"},
        {&contourSectionsLabel, 312, "contourSectionsLabel"},
        {&contourSections, 313, "contourSections"},
        {&contourAddSectionButton, 314, "contourAddSectionButton"},
        {&contourInsertSectionButton, 315, "contourInsertSectionButton"},
        {&contourRemoveSectionButton, 316, "contourRemoveSectionButton"},
        {&contourTenonLengthLabel, 317, "contourTenonLengthLabel"},
        {&contourTenonLengthText, 318, "contourTenonLengthText"},
        {&contourTenonDiameterLabel, 319, "contourTenonDiameterLabel"},
        {&contourTenonDiameterText, 320, "contourTenonDiameterText"},
        {&contourBoreLabel, 321, "contourBoreLabel"},
        {&contourBoreText, 322, "contourBoreText"},
        {&contourDeviceWeightLabel, 323, "contourDeviceWeightLabel"},
        {&contourDeviceWeightText, 324, "contourDeviceWeightText"},
        {&contourDeviceLengthLabel, 325, "contourDeviceLengthLabel"},
        {&contourDeviceLengthText, 326, "contourDeviceLengthText"},
        {&contourDeviceFromLabel, 327, "contourDeviceFromLabel"},
        {&contourDeviceFromText, 328, "contourDeviceFromText"},
        {&contourFluteCountLabel, 329, "contourFluteCountLabel"},
        {&contourFluteCountText, 330, "contourFluteCountText"},
        {&contourFluteWidthLabel, 331, "contourFluteWidthLabel"},
        {&contourFluteWidthText, 332, "contourFluteWidthText"},
        {&contourFluteFromLabel, 333, "contourFluteFromLabel"},
        {&contourFluteFromText, 334, "contourFluteFromText"},
        {&contourFluteToLabel, 335, "contourFluteToLabel"},
        {&contourFluteToText, 336, "contourFluteToText"},
        {&contourFluteStartDepthLabel, 337, "contourFluteStartDepthLabel"},
        {&contourFluteStartDepthText, 338, "contourFluteStartDepthText"},
        {&contourFluteEndDepthLabel, 339, "contourFluteEndDepthLabel"},
        {&contourFluteEndDepthText, 340, "contourFluteEndDepthText"},
        {&contourWeightLabel, 341, "contourWeightLabel"},
        {&contourWeightText, 342, "contourWeightText"},
        {&contourFluteWeightLabel, 343, "contourFluteWeightLabel"},
        {&contourFluteWeightText, 344, "contourFluteWeightText"},
        {&contourWithDeviceLabel, 345, "contourWithDeviceLabel"},
        {&contourWithDeviceText, 346, "contourWithDeviceText"},
        {&contourDeflectionLabel, 347, "contourDeflectionLabel"},
        {&contourDeflectionText, 348, "contourDeflectionText"},
        {&contourFirstFrequencyLabel, 349, "contourFirstFrequencyLabel"},
        {&contourFirstFrequencyText, 350, "contourFirstFrequencyText"},
        {&contourSecondFrequencyLabel, 351, "contourSecondFrequencyLabel"},
        {&contourSecondFrequencyText, 352, "contourSecondFrequencyText"},
        {&contourSagLabel, 353, "contourSagLabel"},
        {&contourSagText, 354, "contourSagText"},
        {&contourBalanceLabel, 355, "contourBalanceLabel"},
        {&contourBalanceText, 356, "contourBalanceText"},
        {&contourLinkNote, 357, "contourLinkNote"},
        {&contourFromFormButton, 358, "contourFromFormButton"},
        {&contourToFormButton, 359, "contourToFormButton"},
        {&contourFindButton, 360, "contourFindButton"},
        {&contourPrintButton, 361, "contourPrintButton"},
        {&contourCopyButton, 362, "contourCopyButton"},
        {&contourDrawing, 363, "contourDrawing"},
        {&contourComputeButton, 364, "contourComputeButton"},
    };
    for (const Item &item : items) {
        // One control that does not bind aborts the creation, because the code after this uses the
        // controls without asking whether they exist.
        if (!item.control->Bind(this, item.id)) {
            static_cast<WCreateEventData *>(event)->abort = true;
            return false;
        }
        item.control->SetName(item.name);
    }
    contourNameLabel.SetBuddy(&contourNameText);
    contourNameText.SetAccessibleName("Name");
    contourLibraryLabel.SetBuddy(&contourLibraryChoice);
    contourLibraryChoice.SetAccessibleName("Contour");
    contourSectionsLabel.SetBuddy(&contourSections);
    contourSections.SetAccessibleName("Sections");
    contourDrawing.SetAccessibleName("Contour Drawing");
    // Captions and boxes are paired by position. Lines later takes the captions back from these
    // labels, so a change here also changes what Copy and Print give.
    const std::pair<WLabel *, const char *> figures[] = {
        {&contourWeightLabel, "Barrel Weight"},       {&contourFluteWeightLabel, "Flute Weight"},
        {&contourWithDeviceLabel, "With Device"},     {&contourDeflectionLabel, "Deflection"},
        {&contourFirstFrequencyLabel, "First Mode"},  {&contourSecondFrequencyLabel, "Second Mode"},
        {&contourSagLabel, "Sag"},                    {&contourBalanceLabel, "Balance Point"},
    };
    WTextBox *boxes[] = {&contourWeightText,          &contourFluteWeightText,     &contourWithDeviceText,
                         &contourDeflectionText,      &contourFirstFrequencyText,  &contourSecondFrequencyText,
                         &contourSagText,             &contourBalanceText};
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        figures[i].first->SetText(WString(figures[i].second));
        figures[i].first->SetBuddy(boxes[i]);
        boxes[i]->SetReadOnly(true);
        boxes[i]->SetAccessibleName(figures[i].second);
    }
    for (Field &field : m_fields) {
        field.label->SetBuddy(field.box);
        // "Tenon Length (%s)" gives the name "Tenon Length". "Flutes" has no bracket, so find
        // returns npos and substr keeps the whole caption.
        const std::string caption = field.caption;
        field.box->SetAccessibleName(caption.substr(0, caption.find(" (")));
    }
    m_fileDialog.SetOwner(this);
    // The units are settled before ShowLabels, which writes them. The library reads its folder as
    // it is made, so the files are read afresh whenever the window is created.
    m_metric = Metric();
    m_library = std::make_unique<ContourLibrary>(m_sources.builtIn);
    FillLibrary({});
    ShowLabels();
    // Linked at first: the form's boxes as one case.
    SetLinked(true);
    // With the link already set, this takes the form's boxes, fills the controls and shows the
    // first figures.
    Refresh();
    return false;
}

bool ContourWindow::Contour_Destroy(WObject *, WEventData *)
{
    // A linked contour was the form's own, so closing the window changes nothing for whoever
    // checks it; that is why the call below is made for an unlinked one alone.
    m_refresh.Cancel();
    // Whoever checked this contour takes the boxes again.
    if (m_sources.changed && !m_linked)
        m_sources.changed();
    return false;
}

// Just posts the call; the work is done when Refresh_Call runs. A request without a window can be
// dropped, because Contour_Create refreshes by itself.
void ContourWindow::RequestRefresh()
{
    if (IsWindow())
        m_refresh.Post();
}

bool ContourWindow::Refresh_Call(WObject *, WEventData *)
{
    Refresh();
    return false;
}

// Brings the window in line with the form and the chosen units. It may be called directly as well
// as through the posted call, so it first cancels a waiting request that this run already answers.
void ContourWindow::Refresh()
{
    if (!IsWindow())
        return;
    m_refresh.Cancel();
    const bool metric = Metric();
    if (m_linked) {
        const calc::DetailsInput in = m_sources.boxes ? m_sources.boxes() : calc::DetailsInput{};
        // Rebuilt on each refresh while linked, name included, so nothing the user typed has to be
        // kept: an edit would have dropped the link.
        m_contour = calc::contourFromBoxes(in);
        m_contour.name = "From the Form";
    }
    // An unlinked contour is written into the boxes again just when the units change, so a text
    // being typed is otherwise left alone. m_metric has to change first, because ShowLabels and
    // Shown both go by it.
    if (metric != m_metric || m_linked) {
        m_metric = metric;
        ShowLabels();
        ShowContour();
    }
    // Needed even when the contour stayed the same, because the material comes from the form.
    ShowFigures();
}

// Sets the flag and the note and nothing more. The caller refreshes or shows the contour, and
// tells m_sources.changed, after this.
void ContourWindow::SetLinked(bool linked)
{
    m_linked = linked;
    contourLinkNote.SetText(WString(linked ? "Linked: the contour follows the form's boxes."
                                           : "Not linked: the Class Check checks this contour."));
}

// Reads the whole window after an edit to one control, so m_contour matches the controls as a
// whole. The changed callback comes last, when the contour, the link and the figures agree, so a
// listener that asks for them gets the new state.
void ContourWindow::AfterEdit()
{
    // A count and not a flag, so one guarded stretch may lie inside another without ending it
    // early.
    if (m_showing > 0)
        return;
    m_readFault = ReadContour();
    if (m_linked)
        SetLinked(false);
    ShowFigures();
    if (m_sources.changed)
        m_sources.changed();
}

bool ContourWindow::Edit_Change(WObject *, WEventData *)
{
    AfterEdit();
    return false;
}

// Gives a value as text in the units and decimal sign in force, and records the pair under `key`.
// Inches and pounds are written exactly, metric values to three decimals: 1.2345 in is shown as
// 31.356 mm. Converting that text back would give about 1.23449, so Read returns the recorded
// 1.2345 while the text is unchanged.
std::string ContourWindow::Shown(const std::string &key, double value, Measure measure)
{
    std::string text;
    // A count has no unit, and zero is shown as an empty box.
    if (measure == Measure::count)
        text = value > 0 ? std::to_string(static_cast<long long>(value)) : std::string();
    else if (!m_metric)
        text = calc::exactText(value);
    else
        text = calc::shortNumber(std::round(value * (measure == Measure::length ? calc::mmPerInch : calc::kgPerLb) *
                                            1000) / 1000);
    // The comma goes in before the text is recorded, because Read compares the record with what
    // the control holds.
    if (Comma())
        for (char &c : text)
            if (c == '.')
                c = ',';
    m_shown[key] = {text, value};
    return text;
}

// Gives a control's value in inches or pounds, or a plain count, and nullopt for a text that is no
// number. A text equal to the recorded one gives the recorded value; any other is parsed and
// converted, so "25,4" typed in millimetres with a decimal comma gives 1 inch. FindDimension
// passes an empty key, which Shown is never given, so its texts are parsed each time.
std::optional<double> ContourWindow::Read(const std::string &key, const std::string &text, Measure measure) const
{
    if (const auto at = m_shown.find(key); at != m_shown.end() && at->second.first == text)
        return at->second.second;
    std::string plain = Comma() ? calc::withDecimalPoint(text) : text;
    while (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    while (!plain.empty() && plain.front() == ' ')
        plain.erase(plain.begin());
    const std::optional<double> number = calc::exactNumber(plain);
    if (!number || !m_metric || measure == Measure::count)
        return number;
    return *number / (measure == Measure::length ? calc::mmPerInch : calc::kgPerLb);
}

void ContourWindow::ShowLabels()
{
    const calc::Units &units = m_metric ? calc::millimetresKilograms : calc::inchesPounds;
    // "Flutes" has no "%s", and printf-style formatting ignores the spare argument. The temporary
    // strings behind c_str() live until the end of the statement, long enough for the call.
    for (Field &field : m_fields)
        field.label->SetText(WString::Format(field.caption, field.measure == Measure::weight
                                                                ? std::string(units.weight).c_str()
                                                                : std::string(units.length).c_str()));
    const std::string unit = " (" + std::string(units.length) + ")";
    // The headings must stay in the order of the Column names, which the cells are written and
    // read by.
    contourSections.SetHeadings({"Length" + unit, "Start Diameter" + unit, "End Diameter" + unit + ", empty: straight"});
}

// Writes m_contour into the controls and records the text and value of each number shown. It
// leaves the link, the figures and the changed callback to the caller. m_metric must already be
// the unit wanted.
void ContourWindow::ShowContour()
{
    ++m_showing;
    // A record left over from a longer table or from the other units could match a text typed
    // later and give back the wrong value.
    m_shown.clear();
    contourNameText.SetTextQuietly(WString(m_contour.name));
    contourSections.SetRowCount(static_cast<int>(m_contour.sections.size()));
    for (std::size_t i = 0; i < m_contour.sections.size(); ++i) {
        const calc::Section &s = m_contour.sections[i];
        const int row = static_cast<int>(i);
        contourSections.SetCell(row, lengthColumn, Shown(cellKey(row, lengthColumn), s.length, Measure::length));
        contourSections.SetCell(row, startColumn,
                                Shown(cellKey(row, startColumn), s.startDiameter, Measure::length));
        // A straight section shows no end diameter.
        contourSections.SetCell(row, endColumn,
                                s.endDiameter == s.startDiameter
                                    ? std::string()
                                    : Shown(cellKey(row, endColumn), s.endDiameter, Measure::length));
    }
    const calc::FluteRun &f = m_contour.flutes;
    const calc::MuzzleDevice &d = m_contour.device;
    // Without flutes or a device their boxes stay empty instead of showing zeros. Device From is
    // also empty for a device at the muzzle, and ReadContour takes an empty box there to mean just
    // that.
    const bool fluted = f.count > 0, device = d.weight > 0;
    const std::pair<WTextBox *, std::optional<double>> values[] = {
        {&contourTenonLengthText, m_contour.tenonLength},
        {&contourTenonDiameterText, m_contour.tenonDiameter},
        {&contourBoreText, m_contour.bore},
        {&contourDeviceWeightText, device ? std::optional<double>(d.weight) : std::nullopt},
        {&contourDeviceLengthText, device ? std::optional<double>(d.length) : std::nullopt},
        {&contourDeviceFromText, device && !d.atMuzzle ? std::optional<double>(d.from) : std::nullopt},
        {&contourFluteCountText, fluted ? std::optional<double>(f.count) : std::nullopt},
        {&contourFluteWidthText, fluted ? std::optional<double>(f.width) : std::nullopt},
        {&contourFluteFromText, fluted ? std::optional<double>(f.from) : std::nullopt},
        {&contourFluteToText, fluted ? std::optional<double>(f.to) : std::nullopt},
        {&contourFluteStartDepthText, fluted ? std::optional<double>(f.startDepth) : std::nullopt},
        {&contourFluteEndDepthText, fluted ? std::optional<double>(f.endDepth) : std::nullopt},
    };
    // The box comes from `values`, but its key and measure come from m_fields, so both lists must
    // run in the same order. SetTextQuietly keeps these writes from counting as edits.
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const auto &[box, value] = values[i];
        box->SetTextQuietly(value ? WString(Shown(m_fields[i].label->GetName(), *value, m_fields[i].measure))
                                  : WString());
    }
    // The texts now all come from numbers, so a fault found in the earlier ones no longer holds.
    m_readFault.clear();
    --m_showing;
}

// Builds a new contour from the controls and returns the first fault found, or an empty string.
// m_contour is replaced even when there is a fault, with 0 for a value that does not read, so
// callers must look at m_readFault before they use it.
std::string ContourWindow::ReadContour()
{
    calc::ShopContour c;
    c.name = contourNameText.GetText().str();
    std::string fault;
    for (int row = 0; row < contourSections.RowCount(); ++row) {
        const std::string length = contourSections.Cell(row, lengthColumn),
                          start = contourSections.Cell(row, startColumn), end = contourSections.Cell(row, endColumn);
        // A blank row is passed over, so section numbers can differ from row numbers: with row 2
        // blank, row 3 becomes the second section. The fault text below counts the table's rows,
        // as the user sees them.
        if (length.empty() && start.empty() && end.empty())
            continue;
        const auto l = Read(cellKey(row, lengthColumn), length, Measure::length);
        const auto s = Read(cellKey(row, startColumn), start, Measure::length);
        // An empty end means a straight section and takes the start's value, the counterpart of
        // what ShowContour leaves out.
        const auto e = end.empty() ? s : Read(cellKey(row, endColumn), end, Measure::length);
        if ((!l || !s || !e) && fault.empty())
            fault = "Section " + std::to_string(row + 1) + " holds a text that is no number.";
        c.sections.push_back({l.value_or(0), s.value_or(0), e.value_or(0)});
    }
    std::vector<std::optional<double>> v;
    for (const Field &field : m_fields) {
        const std::string text = field.box->GetText().str();
        // An empty box is 0 and no fault, because a contour without flutes or a device leaves
        // theirs empty.
        const auto number = text.empty() ? std::optional<double>(0) : Read(field.label->GetName(), text, field.measure);
        if (!number && fault.empty())
            fault = "\"" + text + "\" is no number.";
        v.push_back(number);
    }
    // The positions are those of m_fields in the constructor.
    auto at = [&](std::size_t i) { return v[i].value_or(0); };
    c.tenonLength = at(0);
    c.tenonDiameter = at(1);
    c.bore = at(2);
    // The third value is whether the device sits at the muzzle. An empty box says yes, while a
    // typed 0 places the device from the breech face on.
    c.device = {at(3), at(4), contourDeviceFromText.GetText().IsEmpty(), at(5)};
    const double count = at(6);
    // 6.5 flutes would be cut to 6 by the cast below, so the fraction is reported as a fault.
    if (count != std::floor(count) && fault.empty())
        fault = "The number of flutes is no whole number.";
    c.flutes = {static_cast<int>(count), at(7), at(8), at(9), at(10), at(11)};
    // With no flutes the rest of the run is cleared as well, so widths or depths left in their
    // boxes have no part in the contour.
    if (c.flutes.count <= 0)
        c.flutes = {};
    m_contour = std::move(c);
    return fault;
}

// Computes the figures of m_contour and writes them, or the reason there are none. The material is
// asked of the form at each call, with steel when no source is set.
void ContourWindow::ShowFigures()
{
    const calc::Material material = m_sources.boxes ? m_sources.boxes().material : calc::steel;
    m_figures = calc::contourFigures(m_contour, material);
    // A fault in reading overrules the computed result, because the zeros put in for unreadable
    // texts might still give figures that look right.
    if (!m_readFault.empty()) {
        m_figures.valid = false;
        m_figures.reason = m_readFault;
    }
    WTextBox *boxes[] = {&contourWeightText,     &contourFluteWeightText,    &contourWithDeviceText,
                         &contourDeflectionText, &contourFirstFrequencyText, &contourSecondFrequencyText,
                         &contourSagText,        &contourBalanceText};
    // Set before the early return below, so an invalid contour also empties the drawing.
    contourDrawing.SetContent(contourDrawingContent(m_contour, m_figures.valid));
    if (!m_figures.valid) {
        for (WTextBox *box : boxes) {
            box->SetText(WString(noFigure));
            box->SetToolTip(WString(m_figures.reason));
        }
        return;
    }
    const calc::Units &units = m_metric ? calc::millimetresKilograms : calc::inchesPounds;
    // 5.5 pounds is shown as 2.495 in kilograms; the rounding touches the text alone, and
    // m_figures stays in pounds and inches.
    auto weight = [&](double pounds) {
        return WString::Format("%.3f ", m_metric ? pounds * calc::kgPerLb : pounds).str() +
               std::string(units.weightShown);
    };
    // Millimetres get one decimal fewer than inches, as the unit is 25.4 times smaller: a
    // deflection of 0.00123 in is shown as 0.0312 mm.
    auto length = [&](double inches, const char *inchFormat, const char *mmFormat) {
        return m_metric ? WString::Format(mmFormat, inches * calc::mmPerInch).str() + " mm"
                        : WString::Format(inchFormat, inches).str() + " in";
    };
    // In the order of `boxes` above, since the two are matched by position.
    const std::string texts[] = {
        weight(m_figures.weight),
        weight(m_figures.fluteWeight),
        weight(m_figures.withDevice),
        length(m_figures.tipDeflection, "%.5f", "%.4f"),
        WString::Format("%.1f Hz", m_figures.firstFrequency).str(),
        WString::Format("%.1f Hz", m_figures.secondFrequency).str(),
        length(m_figures.sag, "%.5f", "%.4f"),
        length(m_figures.balancePoint, "%.2f", "%.1f") + " from the breech face",
    };
    // The tooltip is emptied too, or the reason from an earlier fault would stay on a box that now
    // has a figure.
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        boxes[i]->SetText(WString(texts[i]));
        boxes[i]->SetToolTip(WString());
    }
}

// Fills the list from the library and selects the entry named exactly `choose`; a name that is not
// there leaves nothing selected. Items are added in the order of the entries, and Library_Change
// and Button_Click rely on that when they use the list's selection as an index into Entries().
void ContourWindow::FillLibrary(const std::string &choose)
{
    ++m_showing;
    contourLibraryChoice.Clear();
    int chosen = -1;
    for (const ContourLibrary::Entry &entry : m_library->Entries()) {
        // The count before the item is added is the position it will get.
        if (entry.contour.name == choose)
            chosen = contourLibraryChoice.GetCount();
        contourLibraryChoice.AddString(WString(entry.contour.name + (entry.builtIn ? " (built in)" : "")));
    }
    // None chosen until the user picks one.
    contourLibraryChoice.SetSelection(chosen);
    // Several refusals are joined as "Not loaded: first; second". With none the text is empty,
    // which clears an earlier note.
    std::string note;
    for (const std::string &refused : m_library->Refused())
        note += (note.empty() ? "Not loaded: " : "; ") + refused;
    contourLibraryNote.SetText(WString(note));
    --m_showing;
}

// Takes the chosen entry into the window. Button_Click also calls it directly after a copy or an
// import, with null arguments, so it must not use them.
bool ContourWindow::Library_Change(WObject *, WEventData *)
{
    if (m_showing > 0)
        return false;
    const int at = contourLibraryChoice.GetSelection();
    const auto &entries = m_library->Entries();
    if (at < 0 || static_cast<std::size_t>(at) >= entries.size())
        return false;
    // A copy, so edits in the window leave the library's entry as it was until Save.
    m_contour = entries[static_cast<std::size_t>(at)].contour;
    SetLinked(false);
    ShowContour();
    ShowFigures();
    if (m_sources.changed)
        m_sources.changed();
    return false;
}

void ContourWindow::Tell(const std::string &caption, const std::string &text)
{
    WMessageBox::Show(this, WString(caption), WString(text));
}

// Handles the window's buttons, told apart by `source`. Where a branch ends with "return
// Tell(...), false", the comma operator shows the message first and then returns false.
bool ContourWindow::Button_Click(WObject *source, WEventData *)
{
    const int chosen = contourLibraryChoice.GetSelection();
    if (source == &contourAddSectionButton || source == &contourInsertSectionButton) {
        const int current = contourSections.CurrentRow();
        // Insert puts the new row before the current one, pushing that one down; Add, or Insert
        // without a current row, puts it at the end. With three rows, Add gives row 3, and Insert
        // on row 1 gives row 1.
        const int row = source == &contourInsertSectionButton && current >= 0 ? current : contourSections.RowCount();
        contourSections.InsertRow(row);
        // The new section carries on from the one before it, straight.
        const int before = row - 1;
        // After a section from 1.2 to 0.9 the new one starts at 0.9; after a straight one of 1.2,
        // whose end cell is empty, it starts at 1.2. A row put in at the top has none before it
        // and stays blank.
        if (before >= 0) {
            const std::string end = contourSections.Cell(before, endColumn);
            // The guard keeps this cell from being taken as an edit of its own; AfterEdit reads
            // the finished row once, below.
            ++m_showing;
            contourSections.SetCell(row, startColumn, end.empty() ? contourSections.Cell(before, startColumn) : end);
            --m_showing;
        }
        contourSections.SetCurrentCell(row, lengthColumn);
        AfterEdit();
    } else if (source == &contourRemoveSectionButton) {
        const int current = contourSections.CurrentRow();
        if (current >= 0) {
            contourSections.RemoveRow(current);
            AfterEdit();
        }
    } else if (source == &contourFromFormButton) {
        // No entry of the library is shown now.
        ++m_showing;
        // Cleared under the guard, since otherwise the change could come back through
        // Library_Change.
        contourLibraryChoice.SetSelection(-1);
        --m_showing;
        // The link must be set before Refresh, which takes the form's boxes just while linked. The
        // contour edited so far is replaced.
        SetLinked(true);
        Refresh();
        if (m_sources.changed)
            m_sources.changed();
    } else if (source == &contourToFormButton) {
        // With a read fault the form is not called at all, so the zeros that stand for unreadable
        // texts are not written into its boxes. Otherwise toForm returns why it wrote nothing, or
        // an empty string.
        const std::string why = m_readFault.empty() && m_sources.toForm ? m_sources.toForm(m_contour) : m_readFault;
        contourLinkNote.SetText(WString(why.empty()          ? std::string("Written into the form's boxes.")
                                        : why.ends_with('.') ? "Not written into the form's boxes: " + why
                                                             : "Not written into the form's boxes: " + why + "."));
    } else if (source == &contourFindButton) {
        FindDimension();
    } else if (source == &contourSaveButton) {
        // A contour with an unreadable text holds zeros in its place, and those must not end up in
        // a file.
        if (!m_readFault.empty())
            return Tell("Save Contour", m_readFault), false;
        const std::string fault = m_library->Save(this, m_contour);
        if (!fault.empty())
            Tell("Save Contour", "The contour was not saved: " + fault);
        // Filled again after a failure too, as Save may have read the folder anew. The contour
        // just saved becomes the selected one.
        FillLibrary(m_contour.name);
    } else if (source == &contourRenameButton || source == &contourDuplicateButton ||
               source == &contourDeleteButton || source == &contourExportButton) {
        const auto &entries = m_library->Entries();
        const bool none = chosen < 0 || static_cast<std::size_t>(chosen) >= entries.size();
        // Export needs no choice, because it writes the contour in the window and not the entry in
        // the list.
        if (none && source != &contourExportButton)
            return Tell("Contour", "Choose a contour of the library first."), false;
        std::string fault, made;
        if (source == &contourRenameButton) {
            WFieldsDialog dialog;
            dialog.SetOwner(this);
            dialog.AddField("contourNewName", "New name", entries[static_cast<std::size_t>(chosen)].contour.name);
            std::vector<std::string> texts;
            // Passing `chosen` keeps the entry's own name from counting as taken. Rename makes the
            // same check again before it writes.
            const auto check = [&](std::size_t, const std::string &text) {
                return m_library->NameReason(text, chosen);
            };
            if (!dialog.Ask("Rename Contour", check, texts) || texts.empty())
                return false;
            made = texts[0];
            // Copied before the call, because Rename reloads the list that `entries` refers to.
            const std::string was = entries[static_cast<std::size_t>(chosen)].contour.name;
            fault = m_library->Rename(this, chosen, made);
            // The window showing it goes by the new name too.
            if (fault.empty() && m_contour.name == was) {
                m_contour.name = made;
                contourNameText.SetTextQuietly(WString(made));
            }
        } else if (source == &contourDuplicateButton) {
            fault = m_library->Duplicate(this, chosen, made);
        } else if (source == &contourDeleteButton) {
            fault = m_library->Delete(chosen);
        } else {
            WString file;
            if (!m_fileDialog.AskSaveName(WString("Export Contour"), WString("Contour files (*.contour)"),
                                          WString(".contour"), file))
                return false;
            fault = ContourLibrary::Export(this, m_contour, file);
        }
        if (!fault.empty())
            Tell("Contour", "That was not done: " + fault);
        // After a rename or a copy `made` selects the new entry. Delete and Export leave it empty,
        // so the list then shows no choice.
        FillLibrary(made);
        // A copy is shown at once, to be edited.
        if (fault.empty() && source == &contourDuplicateButton)
            Library_Change(nullptr, nullptr);
    } else if (source == &contourImportButton) {
        WString file;
        if (!m_fileDialog.AskOpenName(WString("Import Contour"), WString("Contour files (*.contour)"), file))
            return false;
        std::string made;
        const std::string fault = m_library->Import(this, file, made);
        if (!fault.empty())
            Tell("Import Contour", "The contour was not taken in: " + fault);
        // The selection made here raises no reaction, because FillLibrary guards it, so
        // Library_Change is called explicitly to bring the imported contour into the window. It
        // finds the entry through that selection, which is why the list is filled first.
        FillLibrary(made);
        if (fault.empty())
            Library_Change(nullptr, nullptr);
    } else if (source == &contourComputeButton) {
        // The row is the contour as it stands, read from the window.
        const std::string fault = !m_readFault.empty() ? m_readFault : !m_figures.valid ? m_figures.reason : std::string();
        // A fault in reading comes first, then the reason there are no figures; addRow is called
        // when there is neither, and its own text, if not empty, says why no row was added.
        const std::string why = !fault.empty() ? fault : m_sources.addRow ? m_sources.addRow(m_contour) : std::string();
        if (!why.empty())
            Tell("Compute", "No row was added: " + why);
    } else if (source == &contourCopyButton) {
        std::string text;
        for (const auto &[name, value] : Lines())
            text += name + ": " + value + "\n";
        WClipboard::SetText(WString(text));
    } else if (source == &contourPrintButton) {
        std::vector<std::string> lines{pageTitleLine(report::dateText(std::chrono::system_clock::now())), "",
                                       "Contour", ""};
        for (const auto &[name, value] : Lines())
            lines.push_back(pageFieldLine(name, value));
        // Cancelling the dialog ends the job here, before a canvas is attached to the printer.
        if (!m_sources.printDialog || !m_sources.printDialog->Show())
            return false;
        WPrinterCanvas canvas;
        canvas.Attach(*m_sources.printDialog);
        // The page gets the drawing that is on the screen. It is held in a local because
        // printLinesPage is handed its address.
        const WPictureContent drawing = contourDrawing.Content();
        const std::string fault = printLinesPage(canvas, "Contour", lines, &drawing);
        if (!fault.empty())
            Tell("Print Contour", fault);
        canvas.Release();
    }
    return false;
}

// Asks for a weight, a section and one of its dimensions, and has solveContour look for the value
// that gives that weight. It starts from a contour that reads and has figures, and when no answer
// is found it shows the reason and leaves the contour alone.
void ContourWindow::FindDimension()
{
    if (!m_readFault.empty() || !m_figures.valid)
        return Tell("Find Dimension for Weight", m_readFault.empty() ? m_figures.reason : m_readFault);
    const calc::Units &units = m_metric ? calc::millimetresKilograms : calc::inchesPounds;
    const std::size_t count = m_contour.sections.size();
    WFieldsDialog dialog;
    dialog.SetOwner(this);
    dialog.AddField("contourFindWeight", "Weight (" + std::string(units.weight) + ")", "");
    dialog.AddField("contourFindSection", "Section (1 to " + std::to_string(count) + ")", "1");
    dialog.AddField("contourFindDimension", "Dimension (length, start or end)", "length");
    const auto dimensionOf = [](const std::string &text) -> std::optional<calc::ContourDimension> {
        if (text == "length")
            return calc::ContourDimension::length;
        if (text == "start")
            return calc::ContourDimension::startDiameter;
        if (text == "end")
            return calc::ContourDimension::endDiameter;
        return std::nullopt;
    };
    // The field numbers are the order of the AddField calls above: 0 the weight, 1 the section, 2
    // the dimension.
    const auto check = [&](std::size_t field, const std::string &text) -> std::string {
        if (field == 0) {
            // Typed in the units shown but returned in pounds, so 2.5 in kilograms becomes about
            // 5.51.
            const auto value = Read({}, text, Measure::weight);
            return value && *value > 0 ? std::string() : "Type the weight the barrel is to have.";
        }
        if (field == 1) {
            const auto value = calc::exactNumber(text);
            // The comparison with floor turns away 1.5, and the range keeps the index taken from
            // this number within the sections.
            return value && *value >= 1 && *value <= static_cast<double>(count) && *value == std::floor(*value)
                       ? std::string()
                       : "Type a section's number, 1 to " + std::to_string(count) + ".";
        }
        return dimensionOf(text) ? std::string() : "Type length, start or end.";
    };
    std::vector<std::string> texts;
    if (!dialog.Ask("Find Dimension for Weight", check, texts) || texts.size() != 3)
        return;
    // Ask hands back texts, so they are converted once more here, and the test below makes the
    // dereferences valid whatever the dialog let through.
    const auto weight = Read({}, texts[0], Measure::weight);
    const auto section = calc::exactNumber(texts[1]);
    const auto dimension = dimensionOf(texts[2]);
    if (!weight || !section || !dimension)
        return;
    const calc::Material material = m_sources.boxes ? m_sources.boxes().material : calc::steel;
    // The user counts from 1 and the sections from 0. The number counts the contour's sections, in
    // which blank table rows have no place.
    const std::size_t at = static_cast<std::size_t>(*section) - 1;
    const calc::ContourAnswer answer = calc::solveContour(m_contour, material, *weight, at, *dimension);
    if (!answer.found)
        return Tell("Find Dimension for Weight", answer.reason);
    // The answer is treated like an edit: the link goes, or the next refresh would overwrite it
    // with the form's boxes. ShowContour records the exact value, so a metric text rounded to
    // three decimals still reads back in full.
    m_contour = calc::withDimension(m_contour, at, *dimension, answer.value);
    SetLinked(false);
    ShowContour();
    ShowFigures();
    if (m_sources.changed)
        m_sources.changed();
}

// Gives Copy and Print the same list of names and values. Dimensions are written from m_contour,
// so 1.2345 in appears as 31.36 in millimetres, while the figures are the texts already in their
// boxes.
std::vector<std::pair<std::string, std::string>> ContourWindow::Lines() const
{
    std::vector<std::pair<std::string, std::string>> lines{{"Contour", m_contour.name}};
    const calc::Units &units = m_metric ? calc::millimetresKilograms : calc::inchesPounds;
    const double scale = m_metric ? calc::mmPerInch : 1.0;
    auto length = [&](double inches) {
        return WString::Format(m_metric ? "%.2f" : "%.4f", inches * scale).str() + " " + std::string(units.length);
    };
    for (std::size_t i = 0; i < m_contour.sections.size(); ++i) {
        const calc::Section &s = m_contour.sections[i];
        lines.emplace_back("Section " + std::to_string(i + 1),
                           length(s.length) + " long, " + length(s.startDiameter) +
                               (s.endDiameter == s.startDiameter ? " straight" : " to " + length(s.endDiameter)));
    }
    lines.emplace_back("Tenon", length(m_contour.tenonLength) + " long, " + length(m_contour.tenonDiameter));
    lines.emplace_back("Bore Size", length(m_contour.bore));
    const calc::FluteRun &f = m_contour.flutes;
    if (f.count > 0)
        lines.emplace_back("Flutes", std::to_string(f.count) + " of " + length(f.width) + " from " + length(f.from) +
                                         " to " + length(f.to) + ", " + length(f.startDepth) + " to " +
                                         length(f.endDepth) + " deep");
    // Left out without a device, by the same test on the weight that ShowContour uses to empty its
    // boxes; the flutes above go by their count.
    const calc::MuzzleDevice &d = m_contour.device;
    if (d.weight > 0)
        lines.emplace_back("Device", WString::Format("%.3f ", m_metric ? d.weight * calc::kgPerLb : d.weight).str() +
                                         std::string(units.weightShown) + ", " + length(d.length) + " long, " +
                                         (d.atMuzzle ? std::string("at the muzzle") : "from " + length(d.from)));
    const std::pair<const WLabel *, const WTextBox *> figures[] = {
        {&contourWeightLabel, &contourWeightText},
        {&contourFluteWeightLabel, &contourFluteWeightText},
        {&contourWithDeviceLabel, &contourWithDeviceText},
        {&contourDeflectionLabel, &contourDeflectionText},
        {&contourFirstFrequencyLabel, &contourFirstFrequencyText},
        {&contourSecondFrequencyLabel, &contourSecondFrequencyText},
        {&contourSagLabel, &contourSagText},
        {&contourBalanceLabel, &contourBalanceText},
    };
    // Taken from the controls, so the paper matches the screen, dashes included when there are no
    // figures.
    for (const auto &[label, box] : figures)
        lines.emplace_back(label->GetText().str(), box->GetText().str());
    return lines;
}
