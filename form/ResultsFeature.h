// The Results Table window and Compare: every field of each row in a column
// of its own, as a second view of the list's rows (the list keeps its own
// order and texts), and two rows side by side with their differences. The
// form hands it what the rows are and runs the commands that act on the
// table itself (copying, saving, printing, Delete Rows, Undo, Load Into
// Form); while one of them runs, the selected rows are the ones it takes.
#pragma once

#include "RowRecords.h"
#include "WGridWindow.h"
#include "WModelessDialog.h"
#include "WTableWindow.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WSettings;

class ResultsFeature final {
public:
    // The commands of its menu.
    enum Command {
        copyRows = 1,
        copyRowsAsColumns,
        saveRowsAs,
        printRows,
        deleteRows,
        undoTable,
        compareRows,
        loadRow,
    };
    struct From {
        // The list's rows: how many, each one's text and record.
        std::function<int()> rows;
        std::function<std::string(int row)> rowText;
        std::function<std::optional<RowRecordView>(int row)> record;
        // The material a record names, or none it does not know.
        std::function<std::optional<calc::Material>(std::size_t index)> material;
        // The names of the CSV's columns behind the input boxes.
        std::vector<std::string_view> columnNames;
        // The CSV's header line and a row's fields, in the units in force.
        std::function<std::vector<std::string>()> headers;
        std::function<std::vector<std::string>(int row)> rowFields;
        // A field as the window shows it (with the user's decimal point).
        std::function<std::string(int row, std::size_t field)> cell;
        // The keys a sort by words takes (empty for a number field).
        std::function<std::function<std::string(int row)>(std::size_t field)> keys;
        std::function<void(int row, const std::string &note)> setNote;
        std::function<bool()> metric;
        // Runs one of the table's own commands on `selected`.
        std::function<void(Command command, const std::vector<int> &selected)> run;
        // The selection changed: the table's commands follow.
        std::function<void()> selectionChanged;
        // Called with each window as it is made (the form's keys in it).
        std::function<void(WWindow &)> opened;
        // Where the window's size is kept.
        std::function<WSettings &()> settings;
    };
    ResultsFeature(WModelessDialog &form, From from);
    ResultsFeature(const ResultsFeature &) = delete;
    ResultsFeature &operator=(const ResultsFeature &) = delete;

    // Opens the Results Table, made at the first call.
    void Open();
    WTableWindow &Window() { return m_window; }
    // The rows the table's commands take while a command of the window
    // runs, else null (every row).
    const std::vector<int> *OnlyRows() const { return m_onlyRows; }
    // The commands follow the selection.
    void SelectionChanged();
    // The headings again, in the units now in force.
    void ShowUnits();
    // Compares list rows `a` and `b` in a window of its own; the lines it
    // shows: each field, both texts, B - A and, for weights and the
    // deflection, B - A in percent of A; then every Barrel Details figure
    // of the two rows' barrels, as lines of the same kind.
    void CompareRows(int a, int b);
    std::vector<std::vector<std::string>> CompareLines(int a, int b);
    // The window's columns in the order of the CSV's columns.
    std::vector<std::size_t> Order() const;
    // The number a number field of list row `row` sorts and compares by.
    double Number(int row, std::size_t field) const;

private:
    bool window_Command(WObject *source, WEventData *event);
    bool window_Selection(WObject *source, WEventData *event);
    std::vector<std::vector<std::string>> CompareDetailsLines(int a, int b) const;
    // The name of field `field` behind the input boxes.
    std::string_view ColumnName(std::size_t field) const;

    // What the window reads: the list's rows with their records.
    class Source final : public WTableSource {
    public:
        explicit Source(ResultsFeature &feature) : m_feature(feature) {}
        int TableRows() const override;
        std::string TableCell(int row, int column) const override;
        double TableNumber(int row, int column) const override;
        // A number is worked out from the row's text and record alone,
        // which nothing changes while the window's thread waits.
        bool TableNumbersFromThreads() const override { return true; }
        std::function<std::string(int row)> TableCellKeys(int column) const override;
        void TableEdited(int row, int column, const std::string &text) override;
        // The window's columns as fields of the CSV, in the window's order.
        std::vector<std::size_t> fields;

    private:
        ResultsFeature &m_feature;
    };

    WModelessDialog &m_form;
    From m_from;
    Source m_source{*this};
    const std::vector<int> *m_onlyRows = nullptr;
    WTableWindow m_window;
    WGridWindow m_compare;
};
