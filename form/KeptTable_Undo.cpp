// The undo history of Clear Table and Delete Rows kept beside the table, so
// that an undo still reaches back after a restart. The file is written whole
// after each change of the history: a first line naming its format, one line
// a step, bottom first ("clear", "clear deleted" or "delete" and the rows
// it took), an empty line, and then the deletions' rows as the kept table's
// lines under its header. A clear's rows are the file its clear set beside
// the table. What cannot be read back, or no longer fits the table, is
// dropped without a word: the rows of the table are not touched.
#include "KeptTable.h"

#include "CalcForm.h"
#include "TableCsv.h"
#include "TableIntake.h"
#include "WSaveFile.h"

#include <charconv>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::string_view historyFormat = "Undo History 1";

// The words of a line, split at spaces.
std::vector<std::string> wordsOf(std::string_view line)
{
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool rowNumber(const std::string &word, int &row)
{
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), row);
    return fault == std::errc() && end == word.data() + word.size() && row >= 0;
}

} // namespace

std::string KeptTable::LinesOf(const std::vector<int> &rows)
{
    std::string lines;
    if (!m_keep || !m_restored)
        return lines;
    for (const int row : rows)
        if (!KeptLines(row, lines, row + 1))
            return {};
    return lines;
}

void KeptTable::KeepHistory()
{
    if (!m_keep || !m_restored || m_restoringHistory)
        return;
    const WString path = m_keptPath + historySuffix;
    const std::vector<TableHistory::Step> &steps = m_form.m_history.Steps();
    // Only the steps above one whose rows are not kept can be undone after a
    // restart.
    std::size_t from = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const TableHistory::Step &step = steps[i];
        const bool kept = step.clear ? (step.texts.empty() ? m_clearedBeside : true) && wfiles::Exists(m_keptPath + clearedSuffix)
                                     : !step.rows.empty() && !step.kept.empty() && !step.records.empty();
        if (!kept)
            from = i + 1;
    }
    if (from == steps.size()) {
        wfiles::Remove(path);
        return;
    }
    try {
        std::string text = std::string(historyFormat) + "\r\n";
        std::string rows;
        tablecsv::appendLine(rows, m_form.KeptHeader(), true);
        for (std::size_t i = from; i < steps.size(); ++i) {
            const TableHistory::Step &step = steps[i];
            if (step.clear) {
                text += step.deleted ? "clear deleted\r\n" : "clear\r\n";
                continue;
            }
            text += "delete";
            for (const int row : step.rows) {
                text += ' ';
                text += std::to_string(row);
            }
            text += "\r\n";
            rows += step.kept;
        }
        text += "\r\n" + rows;
        WSaveFile file;
        if (!file.Open(path) || !file.Write(text) || !file.Commit())
            wfiles::Remove(path);
    } catch (const std::bad_alloc &) {
        wfiles::Remove(path);
    }
}

bool KeptTable::ReadSteps(const WString &name, std::string_view csv, std::vector<std::string> &texts,
                          std::vector<RowRecords::Saved> &records, std::vector<std::string> *lines)
{
    std::string text;
    if (name.IsEmpty())
        text = csv;
    else {
        WString error;
        if (wfiles::ReadAll(name, text, error) != wfiles::ReadResult::read)
            return false;
    }
    // Read as the kept table is, behind the table's rows, and taken off
    // again.
    const int first = m_form.BarrelList->GetCount();
    const bool read = AppendRows(text);
    const int end = m_form.BarrelList->GetCount();
    try {
        for (int i = first; read && i < end; ++i) {
            texts.push_back(m_form.BarrelList->GetString(i).str());
            records.push_back(m_form.rowRecords.Save(static_cast<std::size_t>(i)));
            if (lines) {
                lines->emplace_back();
                if (!KeptLines(i, lines->back(), i + 1))
                    texts.clear();
            }
        }
    } catch (const std::bad_alloc &) {
        texts.clear();
    }
    m_form.BarrelList->RemoveFrom(first);
    m_form.rowRecords.RemoveFrom(static_cast<std::size_t>(first));
    return read && texts.size() == static_cast<std::size_t>(end - first);
}

bool KeptTable::AppendRows(std::string_view text)
{
    // A history's rows are few: read at once, as a short table file is, and
    // all or none.
    std::size_t at = 0, lines = 0;
    std::vector<std::string> fields;
    if (tablecsv::readLine(text, at, fields, lines) != tablecsv::Line::whole)
        return false;
    const CalcForm::TableLayout layout = m_form.LayoutOf(fields, false);
    if (layout.fault != CalcForm::TableLayout::Fault::none)
        return false;
    CalcForm::ReadRow row;
    try {
        while (at < text.size()) {
            if (tablecsv::readLine(text, at, fields, lines) != tablecsv::Line::whole
                || !m_form.RowFromFields(fields, row, layout))
                return false;
            const int index = m_form.BarrelList->AddString(row.text);
            if (index < 0
                || !m_form.rowRecords.Add(static_cast<std::size_t>(index), row.record, row.text.str(), row.bore,
                                          row.flutes)
                || !m_form.rowRecords.SetNote(static_cast<std::size_t>(index), row.note))
                return false;
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// `theirs`: false when the history is not the rows' that came back (rows
// stood in front of them, or they did not all come back).
void KeptTable::RestoreHistory(bool theirs)
{
    m_form.RefreshTableCommands();
    const WString path = m_keptPath + historySuffix;
    const WString cleared = m_keptPath + clearedSuffix;
    std::string text;
    WString error;
    std::vector<TableHistory::Step> steps;
    bool sound = theirs && m_form.m_history.Empty()
                 && wfiles::ReadAll(path, text, error) == wfiles::ReadResult::read;
    const std::size_t blank = text.find("\r\n\r\n");
    sound = sound && blank != std::string::npos && text.rfind(std::string(historyFormat) + "\r\n", 0) == 0;
    std::vector<std::string> texts;
    std::vector<RowRecords::Saved> records;
    std::vector<std::string> lines;
    bool clearRead = false;
    if (sound) {
        std::size_t at = historyFormat.size() + 2;
        while (sound && at < blank) {
            const std::size_t end = text.find("\r\n", at);
            const std::vector<std::string> words = wordsOf(std::string_view(text).substr(at, end - at));
            at = end + 2;
            TableHistory::Step step;
            if (!words.empty() && words[0] == "clear" && words.size() <= 2 && !clearRead) {
                step.clear = true;
                step.deleted = words.size() == 2;
                sound = words.size() == 1 || words[1] == "deleted";
                clearRead = true;
            } else if (words.size() >= 2 && words[0] == "delete") {
                for (std::size_t i = 1; i < words.size() && sound; ++i) {
                    int row = 0;
                    sound = rowNumber(words[i], row) && (step.rows.empty() || row > step.rows.back());
                    step.rows.push_back(row);
                }
            } else {
                sound = false;
            }
            steps.push_back(std::move(step));
        }
        sound = sound && ReadSteps({}, std::string_view(text).substr(blank + 4), texts, records, &lines);
    }
    // The deletions' rows, step by step, and the clear's from beside the
    // table; each step must fit the table it would be undone into.
    std::size_t next = 0;
    int rows = m_form.BarrelList->GetCount();
    for (auto step = steps.rbegin(); sound && step != steps.rend(); ++step) {
        if (step->clear) {
            sound = ReadSteps(cleared, {}, step->texts, step->records) && !step->texts.empty();
            for (int i = 0; sound && i < static_cast<int>(step->texts.size()); ++i)
                step->rows.push_back(i);
        }
        rows += static_cast<int>(step->rows.size());
        sound = sound && step->rows.back() < rows;
    }
    for (TableHistory::Step &step : steps) {
        if (!sound || step.clear)
            continue;
        const std::size_t count = step.rows.size();
        sound = next + count <= texts.size();
        if (!sound)
            break;
        step.texts.assign(texts.begin() + static_cast<std::ptrdiff_t>(next),
                          texts.begin() + static_cast<std::ptrdiff_t>(next + count));
        step.records.assign(records.begin() + static_cast<std::ptrdiff_t>(next),
                            records.begin() + static_cast<std::ptrdiff_t>(next + count));
        // Its lines as they came, to be written again with the history.
        for (std::size_t i = next; i < next + count; ++i)
            step.kept += lines[i];
        next += count;
    }
    sound = sound && next == texts.size();
    if (!sound) {
        wfiles::Remove(path);
        wfiles::Remove(cleared);
        return;
    }
    if (!clearRead)
        wfiles::Remove(cleared);
    m_restoringHistory = true;
    for (TableHistory::Step &step : steps)
        m_form.m_history.Push(std::move(step));
    m_form.RefreshUndoCommand();
    m_restoringHistory = false;
}
