// The last barrel's boxes kept between runs: when the program ends, the box
// texts, the group, Flute on and the units they are in go into the settings
// (under "boxes/"), and the next start puts them back, quietly, as Load
// Into Form writes a row, so a job is taken up where it was left. File >
// Keep Boxes Between Runs turns it off (on without the setting). Only the
// program's own start and end do this: a form made any other way, as every
// test's, starts from the template, and so does a fresh home, which has no
// such keys.
#include "CalcForm.h"

#include "InputTable.h"

#include <string>

namespace {

constexpr const char *keyKeepBoxes = "keepBoxes";
constexpr const char *keyBoxes = "boxes";

std::string boxKey(std::size_t box) { return std::string(keyBoxes) + "/" + std::to_string(box + 1); }

} // namespace

bool CalcForm::KeepsBoxes() const
{
    const auto keep = m_settings.Store().Get(keyKeepBoxes);
    return !keep || *keep != "false";
}

void CalcForm::SetKeepBoxes(bool keep)
{
    m_settings.Store().Set(keyKeepBoxes, keep ? "true" : "false");
    menuBar.CheckItem(menuKeepBoxes, keep);
}

void CalcForm::KeepBoxesForNextRun()
{
    if (!textBarrelLength)
        return;
    if (!KeepsBoxes()) {
        m_settings.Store().Remove(keyBoxes);
        return;
    }
    for (std::size_t i = 0; i < inputBoxes; ++i)
        m_settings.Store().Set(boxKey(i), (this->*inputTable[i].box)->GetText().str());
    m_settings.Store().Set(std::string(keyBoxes) + "/group", std::to_string(CheckedGroup()));
    m_settings.Store().Set(std::string(keyBoxes) + "/fluted", FlutingOnCheckBox->IsChecked() ? "true" : "false");
    m_settings.Store().Set(std::string(keyBoxes) + "/units", m_metric ? "mm" : "in");
}

bool CalcForm::RestoreKeptBoxes()
{
    if (!textBarrelLength || !KeepsBoxes())
        return false;
    // Texts of other units than those in force now are left where they are.
    const auto units = m_settings.Store().Get(std::string(keyBoxes) + "/units");
    if (!units || *units != (m_metric ? "mm" : "in"))
        return false;
    std::array<WString, inputBoxes> texts{};
    for (std::size_t i = 0; i < inputBoxes; ++i) {
        const auto text = m_settings.Store().Get(boxKey(i));
        if (!text)
            return false;
        texts[i] = WString(*text);
    }
    const auto group = m_settings.Store().Get(std::string(keyBoxes) + "/group");
    int checked = -1;
    if (group && !group->empty() && group->size() < 3)
        checked = std::stoi(*group);
    if (checked < -1 || checked >= static_cast<int>(groupTable.size()))
        checked = -1;
    const auto fluted = m_settings.Store().Get(std::string(keyBoxes) + "/fluted");
    WriteBoxesQuietly(texts, checked, fluted && *fluted == "true");
    StartTypingHistory();
    return true;
}
