// The keys a sort of the Results Table by a words column takes, made once
// per sort: what a field names of the window (the groups' captions, the
// materials, the boxes' labels) is read here on the window's thread, and
// each row's key then from its text and record alone, so that the keys of a
// long table are taken on every core while the window's thread waits.
#include "CalcForm.h"

#include "InputTable.h"
#include "materials.h"
#include "reading.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

std::string CalcForm::ReadAsText(std::span<const std::string_view> inputs, bool decimalComma,
                                 const std::function<std::string(std::size_t)> &label)
{
    std::string readAs;
    for (std::size_t i = 0; i < inputBoxes && i < inputs.size(); ++i) {
        const std::string used = calc::readAs(decimalComma ? calc::withDecimalPoint(inputs[i]) : inputs[i]);
        if (used.empty())
            continue;
        if (!readAs.empty())
            readAs += "; ";
        readAs += label(i);
        readAs += ": ";
        readAs += inputs[i].find_first_not_of(" \t\n\v\f\r") == std::string_view::npos ? std::string_view("(empty)")
                                                                                            : inputs[i];
        readAs += " read as ";
        readAs += used;
    }
    return readAs;
}

std::function<std::string(int)> CalcForm::FieldKeys(std::size_t field)
{
    if (field < inputBoxes || field >= inputBoxes + ResultColumnCount() || !BarrelList)
        return {};
    // Each row's record, found from the row's text.
    const auto byRecord = [this](auto key) -> std::function<std::string(int)> {
        return [this, key = std::move(key)](int row) {
            const std::optional<RowRecordView> record =
                rowRecords.Find(static_cast<std::size_t>(row), BarrelList->RowText(row));
            return record ? key(*record) : std::string();
        };
    };
    // A name by its index in the record, or nothing past the names.
    const auto named = [](std::vector<std::string> names, std::size_t (*index)(const RowRecordView &)) {
        return [names = std::move(names), index](const RowRecordView &record) {
            const std::size_t i = index(record);
            return i < names.size() ? names[i] : std::string();
        };
    };
    const std::string_view name = ResultColumnName(field - inputBoxes);
    if (name == "Group") {
        std::vector<std::string> names;
        for (const GroupRow &group : groupTable)
            names.push_back((this->*group.option)->GetText().str());
        return byRecord(named(std::move(names), [](const RowRecordView &r) {
            return r.Group() < 0 ? SIZE_MAX : static_cast<std::size_t>(r.Group());
        }));
    }
    if (name == "Material") {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < MaterialCount(); ++i)
            names.push_back(calc::materialName(MaterialAt(i)));
        return byRecord(named(std::move(names), [](const RowRecordView &r) { return r.Material(); }));
    }
    if (name == "Flute on")
        return byRecord([](const RowRecordView &r) { return std::string(r.Fluted() ? "yes" : "no"); });
    if (name == "Note")
        return byRecord([](const RowRecordView &r) { return std::string(r.Note()); });
    if (name == "Read As") {
        auto labels = std::make_shared<std::array<std::string, inputBoxes>>();
        // The boxes' names, as the column names them in every unit.
        for (std::size_t i = 0; i < inputBoxes; ++i)
            (*labels)[i] = std::string(calc::boxTable[i].name);
        return byRecord([this, labels, comma = m_decimalComma, metric = m_metric](const RowRecordView &r) {
            // A box's text as the row has it, or as InputField gives it in
            // the table's units.
            std::array<std::string, inputBoxes> converted;
            std::array<std::string_view, inputBoxes> inputs;
            for (std::size_t i = 0; i < inputBoxes; ++i) {
                if (r.Metric() != metric && calc::isLength(InputBox(i))) {
                    converted[i] = InputField(r, i, metric);
                    inputs[i] = converted[i];
                } else {
                    inputs[i] = r.BoxText(InputBox(i));
                }
            }
            return ReadAsText(inputs, comma, [&labels](std::size_t i) { return (*labels)[i]; });
        });
    }
    return {};
}
