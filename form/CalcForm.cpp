#include "CalcForm.h"

#include "WExeApplication.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

CalcForm *mainForm = nullptr;

namespace {

// What creation binds and sets on each control, one row per control in
// member order (the print dialog, which is no control, has none). A row out
// of place fails to bind: a control accepts only an item of its own kind.
struct ControlLook {
    int id;
    std::string_view name;
    const char *font; // null: the control keeps the form's font
    std::optional<WColor> back;
    std::optional<WColor> fore;
};

const WColor info = WColor::FromSystem(WColor::System::InfoBackground);
const WColor darkBlue = WColor::FromRGB(0, 64, 128);
const WColor navy = WColor::FromRGB(0, 0, 128);
constexpr const char *bold8 = "8.MS Sans Serif.Bold";
constexpr const char *bold9 = "9.MS Sans Serif.Bold";

const std::array<ControlLook, 43> &controlLooks()
{
    static const std::array<ControlLook, 43> looks = {{
        {101, "groupBarrelParams", bold8, {}, {}},
        {102, "groupBarrelTypes", bold8, {}, {}},
        {103, "groupFlute", bold8, {}, {}},
        {104, "BarrelList", bold8, info, darkBlue},
        {105, "textBarrelLength", bold9, info, darkBlue},
        {106, "textBoreSize", bold9, info, darkBlue},
        {107, "textThreadLength", bold9, {}, {}},
        {108, "textCylLength", bold9, {}, {}},
        {109, "textTaperLength", bold9, {}, {}},
        {110, "textThreadDiameter", bold9, {}, {}},
        {111, "textCylDiameter", bold9, {}, {}},
        {112, "textMuzDiameter", bold9, {}, {}},
        {113, "textNumFlutes", bold9, {}, darkBlue},
        {114, "textFluteWidth", bold9, {}, darkBlue},
        {115, "textFluteDepth", bold9, {}, darkBlue},
        {116, "textFluteLength", bold9, {}, darkBlue},
        {117, "maxHeavyVarmitTaperOption", nullptr, {}, {}},
        {118, "varmitTaperOption", nullptr, {}, {}},
        {119, "hunterTaperOption", nullptr, {}, {}},
        {120, "straightTaperOption", nullptr, {}, {}},
        {121, "nonstandardTaperOption", nullptr, {}, {}},
        {122, "ComputeBarrelWeight", bold8, {}, {}},
        {123, "FluteWeight", bold8, {}, {}},
        {124, "BarrelWeightText", bold9, info, navy},
        {125, "FluteWeightText", bold9, info, navy},
        {126, "FlutingOnCheckBox", nullptr, {}, {}},
        {127, "label_1", nullptr, {}, {}},
        {128, "label_2", nullptr, {}, {}},
        {129, "label_3", nullptr, {}, {}},
        {130, "label_4", nullptr, {}, {}},
        {131, "label_5", nullptr, {}, {}},
        {132, "label_6", nullptr, {}, {}},
        {133, "label_7", nullptr, {}, {}},
        {134, "label_8", nullptr, {}, {}},
        {135, "label_9", nullptr, {}, {}},
        {136, "label_10", nullptr, {}, {}},
        {137, "label_11", nullptr, {}, {}},
        {138, "label_12", nullptr, {}, {}},
        {139, "clearTable", nullptr, {}, {}},
        {140, "label_13", "10.MS Sans Serif.Bold", WColor::FromSystem(WColor::System::Desktop),
         WColor::FromSystem(WColor::System::Highlight3D)},
        {141, "stiffnessText", bold8, info, navy},
        {142, "computeStiffness", bold8, {}, {}},
        {144, "buttonPrint", bold8, {}, {}},
    }};
    return looks;
}

// The template numbers its items in member order, so the rows' ids ascend:
// a row lost, repeated or out of place refuses the window.
bool inMemberOrder(const std::array<ControlLook, 43> &looks)
{
    return std::adjacent_find(looks.begin(), looks.end(), [](const ControlLook &a, const ControlLook &b) {
               return a.id >= b.id;
           }) == looks.end();
}

void addControl(std::vector<WWindow *> &controls, WWindow *control) { controls.push_back(control); }
void addControl(std::vector<WWindow *> &, WPrintDialog *) {}

} // namespace

__CalcForm_Base::~__CalcForm_Base() = default;

std::vector<WWindow *> __CalcForm_Base::Controls()
{
    std::vector<WWindow *> controls;
    controls.reserve(43);
    ForEachMember([&controls](auto *member) { addControl(controls, member); });
    return controls;
}

void __CalcForm_Base::SetTabOrder() { ArrangeTabOrder(Controls()); }

CalcForm::CalcForm()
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
    auto *record = static_cast<WCreateEventData *>(event);

    Centre();

    bool allocated = true;
    ForEachMember([&allocated](auto *&member) {
        member = new (std::nothrow) std::remove_pointer_t<std::remove_reference_t<decltype(member)>>;
        allocated = allocated && member != nullptr;
    });

    SetFont(*WFont::Parse("8.MS Sans Serif"));
    SetName("CalcForm");

    const auto &looks = controlLooks();
    const std::vector<WWindow *> controls = allocated ? Controls() : std::vector<WWindow *>{};
    bool bound = allocated && controls.size() == looks.size() && inMemberOrder(looks);
    for (std::size_t i = 0; bound && i < controls.size(); ++i)
        bound = controls[i]->Bind(this, looks[i].id);
    if (!bound) {
        // A missing object or template item: the window is refused, and
        // destroying it releases whatever was allocated.
        record->abort = true;
        return false;
    }

    for (std::size_t i = 0; i < controls.size(); ++i) {
        WWindow &control = *controls[i];
        const ControlLook &look = looks[i];
        if (look.font)
            control.SetFont(*WFont::Parse(look.font));
        if (look.back)
            control.SetBackColor(*look.back);
        if (look.fore)
            control.SetForeColor(*look.fore);
        if (auto *button = dynamic_cast<WCommandButton *>(&control))
            button->SetPushed(false);
        if (auto *box = dynamic_cast<WCheckBox *>(&control))
            box->SetChecked(false);
        control.SetName(look.name);
    }
    // The dialog's own options are the system's defaults: nothing to set.
    printDialog->SetOwner(this);

    // What assistive technology announces: an input box by the label that
    // captions it, a result box by the result it shows.
    const std::pair<WLabel *, WWindow *> captions[] = {
        {label_1, textBarrelLength}, {label_2, textBoreSize},       {label_3, textThreadLength},
        {label_4, textCylLength},    {label_5, textTaperLength},    {label_6, textThreadDiameter},
        {label_7, textCylDiameter},  {label_8, textMuzDiameter},    {label_9, textNumFlutes},
        {label_10, textFluteWidth},  {label_11, textFluteDepth},    {label_12, textFluteLength},
    };
    for (const auto &[label, box] : captions)
        label->SetBuddy(box);
    const std::pair<WWindow *, const char *> spokenNames[] = {
        {BarrelWeightText, "Barrel weight"},
        {FluteWeightText, "Flute weight"},
        {stiffnessText, "Barrel stiffness"},
        {BarrelList, "Results"},
    };
    for (const auto &[control, spoken] : spokenNames)
        control->SetAccessibleName(spoken);

    ConnectControlHandlers(true);
    AddTableCommands();
    SetTabOrder();
    const bool result = SetInitialValues(source, event);
    Show();
    return result;
}

bool CalcForm::CalcForm_Close(WObject *, WEventData *)
{
    if (Destroy() && mainForm == this)
        WExeApplication::Quit(0);
    return true;
}

bool CalcForm::CalcForm_Destroy(WObject *, WEventData *)
{
    ConnectControlHandlers(false);
    // What belonged to the rows and boxes goes with them.
    rowRecords.ClearKeeping();
    m_marked = {};
    m_undoOffered = false;
    ForEachMember([](auto *&member) {
        delete member;
        member = nullptr;
    });
    return false;
}

// One line per control event, in wiring order.
void CalcForm::ConnectControlHandlers(bool connect)
{
    const auto wire = [this, connect](WEvent &event, WEvent::Handler<CalcForm> handler) {
        if (connect)
            event.Connect(this, handler);
        else
            event.Disconnect(this, handler);
    };
    wire(textBarrelLength->ChangeEvent, &CalcForm::textBarrelLength_Change);
    wire(textCylLength->ChangeEvent, &CalcForm::textCylLength_Change);
    wire(textTaperLength->ChangeEvent, &CalcForm::textTaperLength_Change);
    wire(textNumFlutes->ChangeEvent, &CalcForm::textNumFlutes_Change);
    wire(textFluteWidth->ChangeEvent, &CalcForm::textFluteWidth_Change);
    wire(textFluteDepth->ChangeEvent, &CalcForm::textFluteDepth_Change);
    wire(textFluteLength->ChangeEvent, &CalcForm::textFluteLength_Change);
    wire(maxHeavyVarmitTaperOption->ClickEvent, &CalcForm::maxHeavyVarmitTaperOption_Click);
    wire(varmitTaperOption->ClickEvent, &CalcForm::varmitTaperOption_Click);
    wire(hunterTaperOption->ClickEvent, &CalcForm::hunterTaperOption_Click);
    wire(straightTaperOption->ClickEvent, &CalcForm::straightTaperOption_Click);
    wire(nonstandardTaperOption->ClickEvent, &CalcForm::nonstandardTaperOption_Click);
    wire(ComputeBarrelWeight->ClickEvent, &CalcForm::ComputeBarrelWeight_Click);
    wire(FluteWeight->ClickEvent, &CalcForm::FluteWeight_Click);
    wire(FlutingOnCheckBox->ClickEvent, &CalcForm::FlutingOnCheckBox_Click);
    wire(clearTable->ClickEvent, &CalcForm::clearTable_Click);
    wire(computeStiffness->ClickEvent, &CalcForm::computeStiffness_Click);
    wire(buttonPrint->ClickEvent, &CalcForm::buttonPrint_Click);
    wire(BarrelList->CommandEvent, &CalcForm::BarrelList_Command);
}

bool CalcForm::SetInitialValues(WObject *, WEventData *)
{
    barrelLength = 27.0;
    taperRate = 0.0;
    return false;
}
