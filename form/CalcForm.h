// The calculator form. CalcForm_Base holds the form's objects (the controls
// and the print dialog), all null until the window is created and again
// after it is destroyed; CalcForm adds the numeric and text state and every
// event handler. Each object has one row in the control table of
// CalcForm.cpp: its template item, name, look and handler.
//
// Where each part of the form is (one file a job):
//   CalcForm.cpp           the control table, creation, wiring, close and destroy
//   CalcForm_Compute.cpp   the input rules, the boxes' marks, the change
//                          handlers (chains in calc/chains.h), the barrel
//                          groups and the three computations
//   CalcForm_Keyboard.cpp  the tab stops and the default button
//   CalcForm_Print.cpp     Clear Table and Print Page
//   CalcForm_Table.cpp     the table as a work record: its menu, copying,
//                          saving, the CSV's columns, a row's record
//   CalcForm_Keep.cpp      Open Table, and the reading the kept table
//                          comes back through (the kept file is KeptTable.*)
//   CalcForm_Results.cpp   what the Results Table window and Compare read
//                          and the table's commands they run (the windows
//                          are ResultsFeature.*), Delete Rows and its undo
//                          (the history itself is TableHistory.h)
//   CalcForm_Menu.cpp      the menu bar and the About box
//   CalcForm_Barrel.cpp    material, units and decimal comma (the settings
//                          file and the user's own materials are
//                          SettingsFeature.*)
//   CalcForm_Units.cpp     a chain's length in the units in force, the decimal
//                          comma on output, results filled again after a
//                          change of material or units, what each result is
//   CalcForm_Details.cpp   what Barrel Details reads (the window and its
//                          refresh are DetailsFeature.*, its figures
//                          BarrelDetailsWindow.*)
//   CalcForm_Find.cpp      what Find Dimension for Weight reads (asking is
//                          FindFeature.*, the dialog FindWeightDialog.*)
//   CalcForm_Questions.cpp the questions before rows are lost (Keep Table
//                          off, the end with rows unsaved) and the table's
//                          commands offered only with rows to act on
//   CalcForm_Contour.cpp   what the Contour window reads, and To the Form
//                          (the window ContourWindow.*, its library
//                          ContourLibrary.*)
// The boxes and groups as data are in InputTable.h (what each box is, in
// calc/boxes.h), a row's record in RowRecords.*, CSV lines in TableCsv.*.
// Every handler takes the event's source and
// record and returns whether it handled the event; the control handlers all
// return false.
//
// A write into a text box runs that box's change handler before the write
// returns, so the order of the steps inside a handler is behaviour.
#pragma once

#include "BarrelDetailsWindow.h"
#include "ClassCheckWindow.h"
#include "ContourWindow.h"
#include "DetailsFeature.h"
#include "FindFeature.h"
#include "ResultsFeature.h"
#include "RowRecords.h"
#include "SettingsFeature.h"
#include "TableHistory.h"
#include "WButtons.h"
#include "WDataFiles.h"
#include "WFileDialog.h"
#include "WListBox.h"
#include "WMenuBar.h"
#include "WModelessDialog.h"
#include "WSettings.h"
#include "WPrintDialog.h"
#include "WGridWindow.h"
#include "WShortcut.h"
#include "WStatics.h"
#include "WTableWindow.h"
#include "WString.h"
#include "WTextBox.h"
#include "barrel.h"
#include "material.h"
#include "pagetext.h"
#include "units.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace report {
struct PageText;
}
// The kept table is made and deleted in KeptTable.cpp, which reads the form;
// the form's own unit needs only its name.
class KeptTable;
class CalcForm;
KeptTable *newKeptTable(CalcForm &form);
struct KeptTableDelete {
    void operator()(KeptTable *table) const;
};

class CalcForm_Base : public WModelessDialog {
public:
    ~CalcForm_Base() override;
    // Makes the tab stops, in reading order, and the default button.
    virtual void SetTabOrder();

    // In member order, which is also the order of creation, binding,
    // property setting and deletion.
    WGroupBox *groupBarrelParams = nullptr;
    WGroupBox *groupBarrelTypes = nullptr;
    WGroupBox *groupFlute = nullptr;
    WListBox *BarrelList = nullptr;
    WTextBox *textBarrelLength = nullptr;
    WTextBox *textBoreSize = nullptr;
    WTextBox *textThreadLength = nullptr;
    WTextBox *textCylLength = nullptr;
    WTextBox *textTaperLength = nullptr;
    WTextBox *textThreadDiameter = nullptr;
    WTextBox *textCylDiameter = nullptr;
    WTextBox *textMuzDiameter = nullptr;
    WTextBox *textNumFlutes = nullptr;
    WTextBox *textFluteWidth = nullptr;
    WTextBox *textFluteDepth = nullptr;
    WTextBox *textFluteLength = nullptr;
    WOptionButton *maxHeavyVarmitTaperOption = nullptr;
    WOptionButton *varmitTaperOption = nullptr;
    WOptionButton *hunterTaperOption = nullptr;
    WOptionButton *straightTaperOption = nullptr;
    WOptionButton *nonstandardTaperOption = nullptr;
    WCommandButton *ComputeBarrelWeight = nullptr;
    WCommandButton *FluteWeight = nullptr;
    WTextBox *BarrelWeightText = nullptr;
    WTextBox *FluteWeightText = nullptr;
    WCheckBox *FlutingOnCheckBox = nullptr;
    WLabel *label_1 = nullptr;
    WLabel *label_2 = nullptr;
    WLabel *label_3 = nullptr;
    WLabel *label_4 = nullptr;
    WLabel *label_5 = nullptr;
    WLabel *label_6 = nullptr;
    WLabel *label_7 = nullptr;
    WLabel *label_8 = nullptr;
    WLabel *label_9 = nullptr;
    WLabel *label_10 = nullptr;
    WLabel *label_11 = nullptr;
    WLabel *label_12 = nullptr;
    WCommandButton *clearTable = nullptr;
    WLabel *label_13 = nullptr;
    WTextBox *stiffnessText = nullptr;
    WCommandButton *computeStiffness = nullptr;
    WPrintDialog *printDialog = nullptr;
    WCommandButton *buttonPrint = nullptr;

    // The controls (every object but the print dialog), in member order;
    // null before creation and after destruction.
    std::vector<WWindow *> Controls();
};

class CalcForm : public CalcForm_Base {
public:
    CalcForm();
    ~CalcForm() override;

    // Builds the window from the template "ID_CalcForm"; true when it exists.
    bool Create(WWindow *parent = nullptr);

    bool CalcForm_Create(WObject *source, WEventData *event);
    bool CalcForm_Close(WObject *source, WEventData *event);
    bool CalcForm_Destroy(WObject *source, WEventData *event);
    void ConnectControlHandlers(bool connect);
    bool SetInitialValues(WObject *source, WEventData *event);

    // Input rules (CalcForm_Compute.cpp).
    double TextToNumber(const WString &text) const;
    void ReadAllInputs();
    // The barrel the numbers as last read describe, in the material in force.
    calc::Barrel BarrelRead() const;
    bool textBarrelLength_Change(WObject *source, WEventData *event);
    bool textCylLength_Change(WObject *source, WEventData *event);
    bool textTaperLength_Change(WObject *source, WEventData *event);
    bool textNumFlutes_Change(WObject *source, WEventData *event);
    bool textFluteWidth_Change(WObject *source, WEventData *event);
    bool textFluteDepth_Change(WObject *source, WEventData *event);
    bool textFluteLength_Change(WObject *source, WEventData *event);
    // Barrel groups (CalcForm_Compute.cpp).
    bool maxHeavyVarmitTaperOption_Click(WObject *source, WEventData *event);
    bool varmitTaperOption_Click(WObject *source, WEventData *event);
    bool hunterTaperOption_Click(WObject *source, WEventData *event);
    bool straightTaperOption_Click(WObject *source, WEventData *event);
    bool nonstandardTaperOption_Click(WObject *source, WEventData *event);
    // Computations (CalcForm_Compute.cpp).
    bool ComputeBarrelWeight_Click(WObject *source, WEventData *event);
    bool FluteWeight_Click(WObject *source, WEventData *event);
    bool FlutingOnCheckBox_Click(WObject *source, WEventData *event);
    bool computeStiffness_Click(WObject *source, WEventData *event);
    // Results table and printing (CalcForm_Print.cpp).
    bool clearTable_Click(WObject *source, WEventData *event);
    bool buttonPrint_Click(WObject *source, WEventData *event);
    // Row `row` as a line of the printed page, each field under its heading
    // (report::tableRow); a row without a record as it is shown.
    std::string PageRow(int row);
    // A row's line on the page in the units in force, from its record
    // (CalcForm_Page.cpp).
    std::string PageLine(const RowRecordView &record) const;
    // The table page's text: title, headings in the units in force, the
    // rows with their bores, and the material and note columns when wanted.
    report::PageText BuildTablePage(const std::string &date);
    // The table as a work record (CalcForm_Table.cpp).
    bool BarrelList_Command(WObject *source, WEventData *event);
    void AddTableCommands();
    // The table as tab-separated lines under a header line, for pasting into
    // a spreadsheet; or as a CSV file.
    std::string TableText(bool csv);
    // Asks for a file name and saves the table there.
    void SaveTable();
    // Saves the table as a CSV file, whole or not at all; a failure is told
    // to the user and gives false.
    bool SaveTableTo(const WString &name);
    void UndoClearTable();
    // The commands of the table's context menu.
    enum TableCommand { copyAllRows = 1, saveTableAs, undoClearTable, openTable, resultsTable, loadIntoForm };
    // Load Into Form (CalcForm_Load.cpp): list row `row`'s box texts, group,
    // Flute on and material back in the form, quietly, the form marked as
    // loaded from it; false for a row without a record.
    bool LoadIntoForm(int row);
    // The last barrel's boxes between runs (CalcForm_KeptBoxes.cpp, their
    // keys in SettingsFeature.cpp): kept when the program ends, back when it
    // starts; File > Keep Boxes Between Runs, on unless turned off.
    void KeepBoxesForNextRun();
    bool RestoreKeptBoxes();
    bool KeepsBoxes() const;
    void SetKeepBoxes(bool keep);
    // Edit > Undo Typing (Ctrl+Alt+Z) and Make Lengths Agree
    // (CalcForm_Lengths.cpp).
    void StartTypingHistory();
    void UndoTyping();
    bool CanUndoTyping() const;
    bool LengthsDisagree();
    void MakeLengthsAgree();

    // The table read back from its CSV (CalcForm_Keep.cpp). Asks for a file
    // and opens it.
    void OpenTable();
    // Appends the rows of a CSV file this program saved, each exactly as it
    // was; any other file, or a bad line, is told in one message naming the
    // line, and the table is left as it was.
    bool OpenTableFrom(const WString &name);
    // The same, at once or (not `atOnce`) read on a worker and added in
    // pieces, the window answering meanwhile; true when its rows were
    // added (at once only).
    bool OpenTableOf(const WString &name, bool atOnce);
    // The table kept between runs (KeptTable.h): from now on in `path`,
    // what an earlier run kept there back once the window has been painted.
    void StartKeepingTable(const WString &path);
    // In the user's data folder, unless turned off in an earlier run.
    void StartKeepingTable();
    void SetKeepTable(bool keep);
    bool KeepsTable() const;
    // True once the rows an earlier run kept are back (or were not there).
    bool KeptTableRestored() const;
    // One program per user (CalcForm_OneCopy.cpp): the kept table and the
    // lock beside it that one copy holds while it keeps the table.
    static WString KeptTablePath();
    static WString KeptTableLockPath();
    // Another copy keeps the table (`why`): this one keeps nothing, and
    // says so once the window is painted, and again when asked to keep.
    void KeepNothing(const WString &why);
    // Shows the window in front, as a later start asks.
    void BringForward();
    // True while the rows of a table file (kept or opened) are coming in.
    bool TableComingIn() const;
    // True while a long table (more rows than this) is being saved, the
    // window answering.
    bool TableBeingSaved() const;
    // Saves the table to `name` as Save Table As does a long one once the
    // name is chosen: in pieces, the window answering.
    void SaveTableInPieces(const WString &name);
    static constexpr int longSaveRows = 100000;
    // Questions before rows are lost (CalcForm_Questions.cpp). Keep Table
    // Between Runs chosen: turned off, asks what becomes of the kept file;
    // false when the user cancels.
    bool ChooseKeepTable(bool keep);
    // Whether the program may end: nothing would be lost, or the user
    // chose (Save, Quit, Cancel) when the rows are neither kept nor saved.
    bool MayQuit();
    bool TableUnsaved();
    // The whole table was just saved as it stands.
    void TableSaved();
    // The table's commands enabled only with rows to act on.
    void RefreshTableCommands();
    
    // The Results Table window and Compare (ResultsFeature.h; the form's
    // side in CalcForm_Results.cpp). Opens it, made at the first call.
    void OpenResultsTable()
    {
        if (BarrelList)
            m_results.Open();
    }
    bool BarrelList_DoubleClick(WObject *source, WEventData *event);
    // The commands of its menu.
    using ResultsCommand = ResultsFeature::Command;
    using enum ResultsFeature::Command;
    // Removes list rows `rows` (ascending) with their records, to be put
    // back by the next undo.
    void DeleteRows(const std::vector<int> &rows);
    // Undoes the last Clear Table or Delete Rows.
    void UndoTable();
    // The text of the undo command: "Undo Clear Table", "Undo Delete Rows".
    std::string UndoText() const;
    // The note of list row `row`, kept with its record.
    void SetNote(int row, const std::string &note);
    // Compares list rows `a` and `b` in a window of its own.
    void CompareRows(int a, int b) { m_results.CompareRows(a, b); }

private:
    ResultsFeature::From ResultsFrom();
    ResultsFeature m_results{*this, ResultsFrom()};

public:
    WTableWindow &resultsWindow{m_results.Window()};

    // The menu bar (CalcForm_Menu.cpp): its items, by number.
    enum MenuItem {
        menuOpenTable = 1,
        menuSaveTableAs,
        menuPrintPage,
        menuQuit,
        menuCopy,
        menuCopyAllRows,
        menuUndoClearTable,
        menuClearTable,
        menuAbout,
        menuCustomMaterial,
        menuInches,
        menuMetric,
        menuDecimalComma,
        menuDetails,
        menuFindWeight,
        menuResultsTable,
        menuKeepTable,
        menuClassCheck,
        menuContour,
        menuUndoTyping,
        menuMakeLengthsAgree,
        menuKeepBoxes,
        // Then one per material offered, in menu order.
        menuMaterialFirst = 100,
    };
    void AddMenuBar();
    bool menuBar_Click(WObject *source, WEventData *event);
    bool menuBar_Open(WObject *source, WEventData *event);
    // The About box's text: version, toolkit, licences.
    std::string AboutText() const;
    WMenuBar menuBar;

    // The barrel's material and the units shown (CalcForm_Barrel.cpp).
    calc::Material MaterialInForce() const;
    const calc::Units &UnitsInForce() const;
    bool Metric() const { return m_metric; }
    // What the page's title line says beside the company name: `material`
    // when it is not the shop's steel (none when the rows differ in it), the
    // units when they are not inches and pounds; empty for the program as it
    // always was.
    std::string MaterialNote(std::optional<std::size_t> material) const;
    // Barrel > Details... (DetailsFeature.h): opens the details window
    // beside the form, or brings it back to the front; Ctrl+D does the same.
    void ShowDetails() { m_detailsFeature.Show(); }
    // The details window while it is open, else null.
    BarrelDetailsWindow *Details() const { return m_detailsFeature.Window(); }
    // Barrel > Class Check... (CalcForm_ClassCheck.cpp): opens the class
    // check beside the form, or brings it back to the front.
    void ShowClassCheck();
    // The class check while it is open, else null.
    ClassCheckWindow *ClassCheck() const;
    bool ClassCheck_SourceChange(WObject *source, WEventData *event);
    // Barrel > Contour... (CalcForm_Contour.cpp): opens the Contour window
    // beside the form, or brings it back to the front.
    void ShowContour();
    // The Contour window while it is open, else null.
    ContourWindow *Contour() const;

    // Find Dimension for Weight (FindFeature.h): asks for a target
    // weight and the box to solve for; on Apply pastes the answer into its
    // box and computes once.
    void FindDimensionForWeight() { m_find.Ask(); }

    // Numeric state: inches, pounds, cubic inches. Working copies of the
    // boxes, refreshed by every computation before use.
    double barrelLength = 0;
    double taperLength = 0;
    double cylDiameter = 0;
    double threadLength = 0;
    double cylLength = 0;
    double muzDiameter = 0;
    double taperRate = 0;
    double threadDiameter = 0;
    double fluteLength = 0;
    double fluteDepth = 0;
    double fluteWidth = 0;
    double numFlutes = 0;
    double fluteWeight = 0;
    double fluteVolume = 0;
    double boreSize = 0;
    double deflection = 0;

    // The box texts as last read; the result rows are built from these.
    WString barrelLengthStr;
    WString cylDiameterStr;
    WString threadLengthStr;
    WString deflectionStr;
    WString cylLengthStr;
    WString muzDiameterStr;
    WString fluteDepthStr;
    WString numFlutesStr;
    WString fluteLengthStr;
    WString fluteWidthStr;
    WString taperLengthStr;
    WString boreSizeStr;
    WString threadDiameterStr;

    // The text of the printed page, rebuilt on every Print Page.
    WString pageText;

    // What each row of the table was built from.
    RowRecords rowRecords{[this](std::size_t i) -> std::optional<calc::Material> {
        if (i >= MaterialCount())
            return std::nullopt;
        return MaterialAt(i);
    }};

private:
    // A box's text in inches and the millimetre text it shows for it.
    struct UnitTexts {
        const WTextBox *box;
        WString inches, metric;
    };
    std::size_t MaterialCount() const { return m_settings.MaterialCount(); }
    calc::Material MaterialAt(std::size_t index) const { return m_settings.MaterialAt(index); }
    void AddBarrelMenu();
    void FillMaterialMenu();
    // Handles an item of the Barrel menu; false for any other item.
    bool BarrelMenuItem(int item);
    void ChooseMaterial(std::size_t index);
    void AskOwnMaterial();
    void ShowMaterialInForce();
    void LoadSettings();
    void SaveSettings();
    // Shows every box in the units asked for, quietly.
    void ShowUnits(bool metric);
    std::string ReadableText(const WString &text) const;
    WString ShownInMetric(const WString &inchText) const;
    UnitTexts *UnitTextsOf(const WTextBox *box);
    void KeepUnitTexts(const WTextBox *box, const WString &inches, const WString &metric);
    // The number (inches, or a count) a box's text stands for.
    double BoxNumber(WTextBox *box, const WString &text);
    // Writes a length given in inches, shown in the units in force.
    void WriteLength(WTextBox *box, const WString &inchText);
    // A number text as the program writes it into a box: with ',' for its
    // decimal point when the user reads ',' as one (CalcForm_Units.cpp).
    WString Written(const WString &text) const;
    // A field of the table (in the order of the CSV's columns) as Copy All
    // Rows, the Results Table and the page show it: a number's decimal
    // point a comma when the user reads ',' as one. The CSV keeps '.'.
    std::string CommaField(std::size_t field, std::string text) const;
    void CommaFields(std::vector<std::string> &fields) const;
    // A result row with its weight so written (the deflection in `texts` is).
    WString WrittenRow(const WString &row, bool fluted, const calc::RowTexts &texts) const;
    // Writes a length a change chain worked out, in the units in force.
    void WriteWorkedLength(WTextBox *box, const char *inchFormat, double inches);
    // The result boxes whose text a computation wrote and the user has not
    // typed over (one bit each: weight, flute weight, stiffness), what each
    // was written, and those filled again for the boxes as they stand.
    void ResultFilled(WTextBox *box);
    unsigned FilledResults() const;
    void RefillResults(unsigned filled);
    std::array<WString, 3> m_resultTexts{};
    // After a switch of units: marks, results, the captions naming the
    // units and the Results Table's headings.
    void UnitsShown(unsigned filled);
    // What each result is, in the tooltip of the button that captions it.
    void DescribeFigures();
    // Shows the barrel weight of the numbers as last read, less
    // `fluteVolume`; returns it in pounds.
    double ShowBarrelWeight();
    // The deflection as the stiffness box and the rows show it.
    WString DeflectionNumber(double inches, bool metric) const;
    WString DeflectionText(double inches, bool metric) const;

    // The settings kept between runs and the user's own materials
    // (SettingsFeature.h); the choices in force are the form's.
    SettingsFeature m_settings{*this};
    std::size_t m_material = 0; // 0: the shop's steel
    bool m_metric = false;
    bool m_metricAtStart = false;
    bool m_decimalComma = false;
    // File > Keep Table Between Runs, as the settings say (on without them).
    bool m_keepWanted = true;
    int m_materialMenu = 0;
    WString m_caption;
    // The row (from 1) the boxes were loaded from, until the next row is
    // added; 0 for none. Shown in the caption.
    int m_loadedFrom = 0;
    void ShowLoadedFrom(int row);
    // The boxes, the group (-1: none) and Flute on written without a chain,
    // the taper rate as the group's click sets it (CalcForm_Load.cpp).
    void WriteBoxesQuietly(const std::array<WString, inputBoxes> &texts, int group, bool fluted);
    void SetGroupQuietly(int group);
    std::string LoadedNote() const;
    std::vector<UnitTexts> m_unitTexts;

    // Keeps the box's text in `text` and returns its number: the one way a
    // box is read. Marks the box when its text is read only in part.
    double Read(WTextBox *box, WString &text);
    // A row read back from a CSV line, ready to be appended.
    struct ReadRow;
    // Where a table's header puts each of this version's columns: a table
    // is read by its columns' names, so that one in another order, of an
    // earlier version (lacking a column that came later) or of a newer one
    // (with a column this one does not know, ignored) is read all the same.
    // `fault` says why a header is none this version reads: it is no
    // table's, lacks the column `named`, or names a later table format.
    struct TableLayout {
        enum class Fault { none, noTable, missing, newer } fault = Fault::noTable;
        std::string named;
        // This version's column i is the file's field at[i], or `absent`.
        static constexpr std::size_t absent = static_cast<std::size_t>(-1);
        std::vector<std::size_t> at;
        std::size_t fields = 0; // fields on each line of the file
        bool metric = false;
        // The header the kept file of this version starts with, as it is:
        // rows can be appended behind it.
        bool kept = false;
    };
    // The layout of the header `fields`: in the units in force, or with
    // `eitherUnits` in whichever it is of.
    TableLayout LayoutOf(const std::vector<std::string> &fields, bool eitherUnits);
    // The check of a file's first line as it is read: its layout goes into
    // `layout`, and a line that is no table's header leaves the file unread
    // beyond it.
    std::function<bool(std::string_view)> HeaderCheck(TableLayout &layout);
    // The kept file's header: the table's, its contours' column, and a last
    // column that names the table's format (empty on the rows).
    std::vector<std::string> KeptHeader();
    // The header and a row's fields as Save Table As writes them: with the
    // contours' column and the format's only for a table with contour rows
    // (`contours`), so that any other table is saved as before.
    std::vector<std::string> SavedHeader(bool contours);
    std::vector<std::string> SavedFields(int row, bool contours);
    // Shop contours' rows (CalcForm_ContourRows.cpp): one added for the
    // Contour window's Compute (why not, or empty); whether the table holds
    // any; a row built from a file's line whose Contour field is `contour`,
    // its other fields those of this version's columns.
    std::string AddContourRow(const calc::ShopContour &contour);
    bool AnyContourRow() const;
    bool ContourRowFrom(const std::string &contour, std::size_t material, ReadRow &row, bool metric);
    // The row gives back the line's fields, but for its note.
    bool GivesBackFields(ReadRow &row, const TableLayout &layout);
    std::string ContourPageLine(const RowRecordView &record) const;
    // The material the last line refused named, which no material offered
    // has; empty when it was refused for anything else.
    std::string m_unknownMaterial;
    // Why line `line` of a table file is not one of its lines.
    std::string LineFault(std::size_t line) const;
    // Takes the fields of `line`.
    bool RowFromFields(std::vector<std::string> &line, ReadRow &row, const TableLayout &layout);
    // Which formula gave a deflection a file shows (straight or not), and
    // its figure, from the row's numbers.
    std::pair<bool, double> DeflectionShownAs(const calc::BoxNumbers &values, const calc::Material &made,
                                              const std::string &shown, bool metric) const;
    // How the rows of a table file came in: all of them; none, for a file
    // with a line that is not one of its lines (`badLine`); or those before
    // `badLine`, when the list is full. The kept table drops a last row line
    // that the text ends inside of, with no whole line of the table behind
    // its start (`cutOff`), the rows before it kept.
    enum class Appended { all, refused, full, cutOff };
    // Reads a table file and brings its rows in (TableIntake.cpp), and what
    // it came to.
    class TableIntake;
    friend class TableIntake;
    struct TableReading;
    // Made at the first use.
    TableIntake &Intake();
    struct IntakeDeleter {
        void operator()(TableIntake *intake) const;
    };
    std::unique_ptr<TableIntake, IntakeDeleter> m_intake;
    // Save Table As... of a long table, in pieces (TableSaving.cpp).
    class TableSaving;
    friend class TableSaving;
    TableSaving &Saving();
    struct SavingDeleter {
        void operator()(TableSaving *saving) const;
    };
    std::unique_ptr<TableSaving, SavingDeleter> m_saving;
    void SaveRefused(const WString &name, const WString &reason);
    // A table file still coming in, or a save still writing, done now:
    // before anything that moves or takes rows.
    void FinishTableWork();
    bool TableOpened(const WString &name, TableReading &reading);
    // Rows just opened behind list row `first` (CalcForm_OpenChoice.cpp):
    // into a table that had rows, the user is told how many came in and how
    // many it had already, and appends them, replaces the table with them
    // (undoable) or takes them back.
    enum class OpenedRows { appended, replaced, cancelled };
    OpenedRows TakeOpenedRows(int first, const WString &name);
    // What makes two rows the same barrel: box texts, group, material, units.
    std::string SameRowKey(int row);
    std::size_t RowsAlreadyIn(int first);
    friend class KeptTable;
    // Adds the record of the row just added as list row `row`.
    void RecordRow(int row, const WString &rowText, const calc::RowTexts &texts, double weight, bool fluted);
    // The header line's fields and one row's, in column order.
    struct ResultColumn;
    static const std::vector<ResultColumn> &ResultColumns();
    static std::string_view ResultColumnName(std::size_t i);
    static std::size_t ResultColumnCount();
    // In the units `metric`, whichever are in force.
    std::vector<std::string> HeaderFields(bool metric);
    std::vector<std::string> RowFields(int row);
    // The text of input box `i` in a row.
    std::string InputField(const RowRecordView &record, std::size_t i, bool metric) const;
    std::vector<std::string> RecordFields(const RowRecordView &record, bool metric);
    // The boxes' change chains run on the window's own boxes through this.
    class Chains;
    friend class Chains;
    // Runs a change chain on the window's boxes.
    bool RunChain(void (*chain)(calc::ChainHost &));
    // Writes the group's preset into the boxes and computes.
    bool RunGroup(WOptionButton *CalcForm_Base::*option);
    // The checked group's place in the group table, or -1.
    int CheckedGroup() const;

    // The steps of CalcForm_Create, each one job.
    bool AllocateObjects();
    bool BindControls();
    void SetControlProperties();
    // With the input rules, in CalcForm_Compute.cpp: the captions are the
    // input table's.
    void NameForScreenReaders();

    // Re-entry of the flute-length chain by its own clamping write.
    int m_clampingFluteLength = 0;
    // Undo Typing and the lengths that disagree (CalcForm_Lengths.cpp). An
    // edit is a box's change chain, or a group's click, run from outside
    // any other: what it changed is one step.
    class EditScope {
    public:
        EditScope(CalcForm &form, void (*chain)(calc::ChainHost &));
        ~EditScope();
        EditScope(const EditScope &) = delete;
        EditScope &operator=(const EditScope &) = delete;

    private:
        CalcForm &m_form;
        void (*m_chain)(calc::ChainHost &);
        bool m_top;
    };
    friend class EditScope;
    struct TypingStep {
        std::array<WString, inputBoxes> before, after;
        double taperRateBefore, taperRateAfter;
    };
    struct Lengths {
        double barrel = 0, cyl = 0, taper = 0;
        bool disagree = false, fluteCut = false;
    };
    int m_editDepth = 0;
    bool m_typingReady = false;
    bool m_lastMetric = false;
    std::vector<TypingStep> m_typing;
    std::array<WString, inputBoxes> m_lastTexts{};
    double m_lastTaperRate = 0;
    bool m_lengthEdited = false;
    bool m_fluteCut = false;
    WString m_userFlute;
    InputBox m_fluteMovedBy = inBarrelLength;
    void BeforeEdit(void (*chain)(calc::ChainHost &));
    void AfterEdit(void (*chain)(calc::ChainHost &));
    std::array<WString, inputBoxes> BoxTexts() const;
    void PutBack(const std::array<WString, inputBoxes> &from, const std::array<WString, inputBoxes> &to);
    Lengths LengthsNow();
    std::string LengthText(double inches) const;
    void ShowLengthMarks();
    // The user has been told that the table takes no more rows, and no row
    // has been added since.
    bool m_toldTableFull = false;
    // The text each box had when its mark was last set.
    std::array<std::pair<const WTextBox *, WString>, inputBoxes> m_marked{};
    bool m_undoOffered = false;
    // One undo history for Clear Table and Delete Rows (TableHistory.h).
    TableHistory m_history;
    // A Clear Table or a new row: the history and the undo command follow.
    void TableCleared();
    void TableRowAdded();
    void RefreshUndoCommand();
    // The field `field` (in the order of the CSV's columns) of list row
    // `row`.
    std::string RowField(int row, std::size_t field);
    // The keys a sort by words field `field` takes, each what RowField
    // gives (CalcForm_SortKeys.cpp): the window's texts the field names
    // read now, each row's key then from its text and record alone, on any
    // thread while the window's thread waits. Empty for other fields.
    std::function<std::string(int row)> FieldKeys(std::size_t field);
    // The Read As field of a row whose box fields are `inputs`, `label`
    // giving each box's label.
    static std::string ReadAsText(std::span<const std::string_view> inputs, bool decimalComma,
                                  const std::function<std::string(std::size_t)> &label);
    // The rows Copy All Rows, Save Table As and Print Page take: every row,
    // or only these while a command of the Results Table runs.
    int UsedRowCount() const;
    int UsedRow(int i) const;
    // The barrel group whose click last wrote into boxes, which boxes it
    // wrote (one bit per input box) and the texts it left in them: a row
    // names the group only while each of them still holds its text.
    int m_group = -1;
    bool m_inGroupClick = false;
    std::uint32_t m_groupBoxes = 0;
    std::array<WString, inputBoxes> m_groupTexts{};
    // The group a row just computed names, or -1.
    int NamedGroup() const;
    // The table as last saved whole (its CSV's hash), if it was.
    std::optional<std::size_t> m_savedTable;
    WFileDialog m_saveDialog;
    WFileDialog m_openDialog;
    // Why this copy keeps nothing (another holds the lock), else empty.
    WString m_keepRefused;
    // True, and the user told, when this copy may not keep the table.
    bool KeepRefused();
    void TellKeepsNothing();
    // The form's keys in a window it opens (CalcForm_WindowKeys.cpp).
    void AddFormKeysTo(WWindow &window);
    bool quitKeys_Activate(WObject *source, WEventData *event);
    bool resultsKeys_Activate(WObject *source, WEventData *event);
    bool m_windowKeysMade = false;
    WShortcut m_quitKeys;
    WShortcut m_resultsKeys;
    std::unique_ptr<ClassCheckWindow> m_classCheck;
    void CloseClassCheck();
    std::unique_ptr<ContourWindow> m_contourWindow;
    void CloseContour();
    bool Contour_SourceChange(WObject *source, WEventData *event);
    // The contour the Class Check takes in place of the boxes, or null.
    const calc::ShopContour *ContourInUse() const;
    // Writes a contour into the boxes where they can hold it; why not, or empty.
    std::string ContourToForm(const calc::ShopContour &contour);
    std::unique_ptr<KeptTable, KeptTableDelete> m_keptTable;
    // What the details window reads (CalcForm_Details.cpp).
    DetailsFeature::From DetailsFrom();
    DetailsFeature m_detailsFeature{*this, DetailsFrom()};
    // What Find Dimension for Weight reads (CalcForm_Find.cpp).
    FindFeature::From FindFrom();
    FindFeature m_find{*this, FindFrom()};
};

// The main window's form; null whenever no form object exists.
extern CalcForm *mainForm;
