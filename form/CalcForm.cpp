#include "CalcForm.h"

#include "WExeApplication.h"

#include <array>
#include <cstddef>
#include <new>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

CalcForm *mainForm = nullptr;

namespace {

// How a control looks where it differs from the form's defaults.
struct Look {
    const char *font = nullptr; // null: the control keeps the form's font
    std::optional<WColor> back = std::nullopt;
    std::optional<WColor> fore = std::nullopt;
};

// One row per control, in member order, which is also the order of
// creation, binding, property setting and deletion: the member, the
// template item it binds to, its name property, its look and the one handler
// its event reaches (a text box's ChangeEvent, a button's ClickEvent, the
// list's CommandEvent), if any.
template <class Control>
struct ControlRow {
    Control *CalcForm_Base::*member;
    int id;
    std::string_view name;
    Look look;
    WEvent::Handler<CalcForm> handler;
};
template <class Control>
constexpr ControlRow<Control> control(Control *CalcForm_Base::*member, int id, std::string_view name, Look look = {},
                                      WEvent::Handler<CalcForm> handler = nullptr)
{
    return {member, id, name, look, handler};
}

// The print dialog: made and deleted with the controls, owned by the form's
// window, but no control (no template item, no name, no place in the tab
// chain).
struct PrintDialogRow {
    WPrintDialog *CalcForm_Base::*member;
};

constexpr WColor info = WColor::FromSystem(WColor::System::InfoBackground);
constexpr WColor darkBlue = WColor::FromRGB(0, 64, 128);
constexpr WColor navy = WColor::FromRGB(0, 0, 128);
constexpr const char *bold8 = "8.MS Sans Serif.Bold";
constexpr const char *bold9 = "9.MS Sans Serif.Bold";

using F = CalcForm_Base;
using H = CalcForm;
constexpr auto objectTable = std::make_tuple(
    control(&F::groupBarrelParams, 101, "groupBarrelParams", {bold8}),
    control(&F::groupBarrelTypes, 102, "groupBarrelTypes", {bold8}),
    control(&F::groupFlute, 103, "groupFlute", {bold8}),
    control(&F::BarrelList, 104, "BarrelList", {bold8, info, darkBlue}, &H::BarrelList_Command),
    control(&F::textBarrelLength, 105, "textBarrelLength", {bold9, info, darkBlue}, &H::textBarrelLength_Change),
    control(&F::textBoreSize, 106, "textBoreSize", {bold9, info, darkBlue}),
    control(&F::textThreadLength, 107, "textThreadLength", {bold9}),
    control(&F::textCylLength, 108, "textCylLength", {bold9}, &H::textCylLength_Change),
    control(&F::textTaperLength, 109, "textTaperLength", {bold9}, &H::textTaperLength_Change),
    control(&F::textThreadDiameter, 110, "textThreadDiameter", {bold9}),
    control(&F::textCylDiameter, 111, "textCylDiameter", {bold9}),
    control(&F::textMuzDiameter, 112, "textMuzDiameter", {bold9}),
    control(&F::textNumFlutes, 113, "textNumFlutes", {bold9, {}, darkBlue}, &H::textNumFlutes_Change),
    control(&F::textFluteWidth, 114, "textFluteWidth", {bold9, {}, darkBlue}, &H::textFluteWidth_Change),
    control(&F::textFluteDepth, 115, "textFluteDepth", {bold9, {}, darkBlue}, &H::textFluteDepth_Change),
    control(&F::textFluteLength, 116, "textFluteLength", {bold9, {}, darkBlue}, &H::textFluteLength_Change),
    control(&F::maxHeavyVarmitTaperOption, 117, "maxHeavyVarmitTaperOption", {},
            &H::maxHeavyVarmitTaperOption_Click),
    control(&F::varmitTaperOption, 118, "varmitTaperOption", {}, &H::varmitTaperOption_Click),
    control(&F::hunterTaperOption, 119, "hunterTaperOption", {}, &H::hunterTaperOption_Click),
    control(&F::straightTaperOption, 120, "straightTaperOption", {}, &H::straightTaperOption_Click),
    control(&F::nonstandardTaperOption, 121, "nonstandardTaperOption", {}, &H::nonstandardTaperOption_Click),
    control(&F::ComputeBarrelWeight, 122, "ComputeBarrelWeight", {bold8}, &H::ComputeBarrelWeight_Click),
    control(&F::FluteWeight, 123, "FluteWeight", {bold8}, &H::FluteWeight_Click),
    control(&F::BarrelWeightText, 124, "BarrelWeightText", {bold9, info, navy}),
    control(&F::FluteWeightText, 125, "FluteWeightText", {bold9, info, navy}),
    control(&F::FlutingOnCheckBox, 126, "FlutingOnCheckBox", {}, &H::FlutingOnCheckBox_Click),
    control(&F::label_1, 127, "label_1"),
    control(&F::label_2, 128, "label_2"),
    control(&F::label_3, 129, "label_3"),
    control(&F::label_4, 130, "label_4"),
    control(&F::label_5, 131, "label_5"),
    control(&F::label_6, 132, "label_6"),
    control(&F::label_7, 133, "label_7"),
    control(&F::label_8, 134, "label_8"),
    control(&F::label_9, 135, "label_9"),
    control(&F::label_10, 136, "label_10"),
    control(&F::label_11, 137, "label_11"),
    control(&F::label_12, 138, "label_12"),
    control(&F::clearTable, 139, "clearTable", {}, &H::clearTable_Click),
    control(&F::label_13, 140, "label_13",
            {"10.MS Sans Serif.Bold", WColor::FromSystem(WColor::System::Desktop),
             WColor::FromSystem(WColor::System::Highlight3D)}),
    control(&F::stiffnessText, 141, "stiffnessText", {bold8, info, navy}),
    control(&F::computeStiffness, 142, "computeStiffness", {bold8}, &H::computeStiffness_Click),
    PrintDialogRow{&F::printDialog},
    control(&F::buttonPrint, 144, "buttonPrint", {bold8}, &H::buttonPrint_Click));

// Calls f with each row of the table, in member order.
template <class Fn>
constexpr void forEachRow(Fn &&f)
{
    std::apply([&f](const auto &...row) { (f(row), ...); }, objectTable);
}

template <class Row>
constexpr bool isControl = !std::is_same_v<Row, PrintDialogRow>;

// The event a control's handler is connected to.
WEvent &eventOf(WTextBox &box) { return box.ChangeEvent; }
WEvent &eventOf(WButtonBase &button) { return button.ClickEvent; }
WEvent &eventOf(WListBox &list) { return list.CommandEvent; }
template <class Control>
concept HasEvent = requires(Control &control) { eventOf(control); };

// How many controls the table has.
constexpr std::size_t controlCount()
{
    std::size_t count = 0;
    forEachRow([&count](const auto &row) { count += isControl<std::decay_t<decltype(row)>>; });
    return count;
}

// No two controls share an item or a name.
constexpr bool rowsAreDistinct()
{
    std::array<int, controlCount()> ids{};
    std::array<std::string_view, controlCount()> names{};
    std::size_t n = 0;
    forEachRow([&](const auto &row) {
        if constexpr (isControl<std::decay_t<decltype(row)>>) {
            ids[n] = row.id;
            names[n] = row.name;
            ++n;
        }
    });
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (ids[i] == ids[j] || names[i] == names[j])
                return false;
        }
    }
    return true;
}
static_assert(rowsAreDistinct(), "two controls share a template item or a name");

// A handler only on a control that raises an event.
template <class Control>
constexpr bool handlerFits(const ControlRow<Control> &row)
{
    return HasEvent<Control> || row.handler == nullptr;
}
constexpr bool handlerFits(const PrintDialogRow &) { return true; }
static_assert(std::apply([](const auto &...row) { return (handlerFits(row) && ...); }, objectTable),
              "a handler on a control that raises no event");

// CalcForm_Base holds nothing but the object pointers, so its size tells
// whether the table has a row for each of them.
static_assert(sizeof(CalcForm_Base) ==
                  sizeof(WModelessDialog) + std::tuple_size_v<decltype(objectTable)> * sizeof(void *),
              "every object pointer of CalcForm_Base needs its row in the table");

} // namespace

CalcForm_Base::~CalcForm_Base() = default;

std::vector<WWindow *> CalcForm_Base::Controls()
{
    std::vector<WWindow *> controls;
    controls.reserve(controlCount());
    forEachRow([&](const auto &row) {
        if constexpr (isControl<std::decay_t<decltype(row)>>)
            controls.push_back(this->*row.member);
    });
    return controls;
}

CalcForm::CalcForm() : m_keptTable(newKeptTable(*this))
{
    // Connected before Create: CreateEvent is raised while the window is built.
    CreateEvent.Connect(this, &CalcForm::CalcForm_Create);
    CloseEvent.Connect(this, &CalcForm::CalcForm_Close);
    DestroyEvent.Connect(this, &CalcForm::CalcForm_Destroy);
}

CalcForm::~CalcForm()
{
    // The window goes first, while the whole object still exists, so that
    // CalcForm_Destroy runs on a complete form.
    if (IsWindow())
        Destroy();
    CreateEvent.Disconnect(this, &CalcForm::CalcForm_Create);
    CloseEvent.Disconnect(this, &CalcForm::CalcForm_Close);
    DestroyEvent.Disconnect(this, &CalcForm::CalcForm_Destroy);
}

bool CalcForm::Create(WWindow *parent) { return LoadWindow(WResourceID("ID_CalcForm"), parent); }

bool CalcForm::CalcForm_Create(WObject *source, WEventData *event)
{
    // The settings and the bar first: the window is centred with the bar,
    // whose items show the settings.
    LoadSettings();
    m_caption = GetCaption();
    AddMenuBar();
    Centre();
    const bool allocated = AllocateObjects();
    SetFont(*WFont::Parse("8.MS Sans Serif"));
    SetName("CalcForm");
    if (!allocated || !BindControls()) {
        // A missing object or template item: the window is refused, and
        // destroying it releases whatever was allocated.
        static_cast<WCreateEventData *>(event)->abort = true;
        return false;
    }
    SetControlProperties();
    NameForScreenReaders();
    ConnectControlHandlers(true);
    AddTableCommands();
    m_find.AddKeys();
    m_detailsFeature.AddKey();
    SetTabOrder();
    const bool result = SetInitialValues(source, event);
    // Kept choices shown without a change event, so nothing is computed.
    ShowUnits(m_metricAtStart);
    ShowMaterialInForce();
    // The boxes as the window opens are where Undo Typing stops.
    StartTypingHistory();
    Show();
    return result;
}

bool CalcForm::AllocateObjects()
{
    bool allocated = true;
    forEachRow([this, &allocated](const auto &row) {
        auto *&object = this->*row.member;
        object = new (std::nothrow) std::remove_pointer_t<std::remove_reference_t<decltype(object)>>;
        allocated = allocated && object != nullptr;
    });
    return allocated;
}

bool CalcForm::BindControls()
{
    bool bound = true;
    forEachRow([this, &bound](const auto &row) {
        if constexpr (isControl<std::decay_t<decltype(row)>>)
            bound = bound && (this->*row.member)->Bind(this, row.id);
    });
    return bound;
}

void CalcForm::SetControlProperties()
{
    forEachRow([this](const auto &row) {
        if constexpr (isControl<std::decay_t<decltype(row)>>) {
            WWindow &control = *(this->*row.member);
            if (row.look.font)
                control.SetFont(*WFont::Parse(row.look.font));
            if (row.look.back)
                control.SetBackColor(*row.look.back);
            if (row.look.fore)
                control.SetForeColor(*row.look.fore);
            control.SetName(row.name);
        } else {
            // The dialog's own options are the system's defaults: nothing to set.
            (this->*row.member)->SetOwner(this);
        }
    });
}

bool CalcForm::CalcForm_Close(WObject *, WEventData *)
{
    if (mainForm == this && !MayQuit())
        return true;
    if (Destroy() && mainForm == this)
        WExeApplication::Quit(0);
    return true;
}

bool CalcForm::CalcForm_Destroy(WObject *, WEventData *)
{
    m_detailsFeature.Close();
    CloseContour();
    CloseClassCheck();
    ConnectControlHandlers(false);
    // The Results Table reads the list: it goes first.
    resultsWindow.Destroy();
    menuBar.ClickEvent.Disconnect(this, &CalcForm::menuBar_Click);
    menuBar.OpenEvent.Disconnect(this, &CalcForm::menuBar_Open);
    // What belonged to the rows and boxes goes with them.
    rowRecords.Clear();
    m_marked = {};
    m_unitTexts.clear();
    m_undoOffered = false;
    m_history.Clear();
    forEachRow([this](const auto &row) {
        auto *&object = this->*row.member;
        delete object;
        object = nullptr;
    });
    return false;
}

// The handler column of the control table, in its order.
void CalcForm::ConnectControlHandlers(bool connect)
{
    forEachRow([this, connect](const auto &row) {
        if constexpr (isControl<std::decay_t<decltype(row)>>) {
            using Control = std::remove_pointer_t<std::remove_reference_t<decltype(this->*row.member)>>;
            if constexpr (HasEvent<Control>) {
                if (!row.handler)
                    return;
                WEvent &event = eventOf(*(this->*row.member));
                if (connect)
                    event.Connect(this, row.handler);
                else
                    event.Disconnect(this, row.handler);
            }
        }
    });
}

bool CalcForm::SetInitialValues(WObject *, WEventData *)
{
    barrelLength = 27.0;
    taperRate = 0.0;
    return false;
}
