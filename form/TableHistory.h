// One undo history for Clear Table and Delete Rows, the last step on top: a
// clear's rows stay in the list's keeping, a deletion's are copied into its
// step. Only the history; the form puts the rows back and shows the command.
#pragma once

#include "RowRecords.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class TableHistory final {
public:
    struct Step {
        bool clear = false;
        bool deleted = false; // a clear made by deleting every row
        std::vector<int> rows;
        std::vector<std::string> texts;
        std::vector<RowRecords::Saved> records;
        // A deletion's rows as the kept table's lines, while it is kept.
        std::string kept;
    };

    bool Empty() const { return m_steps.empty(); }
    // Bottom first, as they were pushed.
    const std::vector<Step> &Steps() const { return m_steps; }
    void Clear() { m_steps.clear(); }
    void Push(Step step) { m_steps.push_back(std::move(step)); }
    // The step on top, taken off.
    Step Pop()
    {
        Step top = std::move(m_steps.back());
        m_steps.pop_back();
        return top;
    }
    // The undo command's text: "Undo Clear Table", "Undo Delete Rows", or
    // "Undo" with nothing to undo.
    std::string Text() const
    {
        if (m_steps.empty())
            return "Undo";
        const Step &top = m_steps.back();
        return top.clear && !top.deleted ? "Undo Clear Table" : "Undo Delete Rows";
    }
    // The clear on top was made by deleting every row.
    void MarkClearDeleted()
    {
        if (!m_steps.empty() && m_steps.back().clear)
            m_steps.back().deleted = true;
    }
    // A clear: only the last clear's rows are kept, so the history under it
    // is of rows no undo can reach any more. `undoable`: the list keeps the
    // rows this clear removed.
    void Cleared(bool undoable)
    {
        DropBelowLastClear();
        if (undoable) {
            Step clear;
            clear.clear = true;
            m_steps.push_back(std::move(clear));
        }
    }
    // A row was added and the list no longer keeps the last clear's rows:
    // the history ends there. True when that dropped anything.
    // A clear that carries its rows in its step (one brought back from an
    // earlier run) is not the list's to forget.
    bool ClearForgotten()
    {
        const auto last = std::find_if(m_steps.rbegin(), m_steps.rend(), [](const Step &s) { return s.clear; });
        return last != m_steps.rend() && last->texts.empty() && DropBelowLastClear();
    }

private:
    bool DropBelowLastClear()
    {
        const auto last = std::find_if(m_steps.rbegin(), m_steps.rend(), [](const Step &s) { return s.clear; });
        if (last == m_steps.rend())
            return false;
        m_steps.erase(m_steps.begin(), last.base());
        return true;
    }

    std::vector<Step> m_steps;
};
