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

bool CalcForm::KeepsBoxes() const { return m_settings.KeepsBoxes(); }

void CalcForm::SetKeepBoxes(bool keep)
{
    m_settings.SetKeepBoxes(keep);
    menuBar.CheckItem(menuKeepBoxes, keep);
}

void CalcForm::KeepBoxesForNextRun()
{
    if (!textBarrelLength)
        return;
    SettingsFeature::KeptBoxes boxes;
    for (std::size_t i = 0; i < inputBoxes; ++i)
        boxes.texts[i] = (this->*inputTable[i].box)->GetText().str();
    boxes.group = CheckedGroup();
    boxes.fluted = FlutingOnCheckBox->IsChecked();
    m_settings.KeepBoxes(boxes, m_metric);
}

bool CalcForm::RestoreKeptBoxes()
{
    if (!textBarrelLength)
        return false;
    const std::optional<SettingsFeature::KeptBoxes> kept =
        m_settings.Kept(m_metric, static_cast<int>(groupTable.size()));
    if (!kept)
        return false;
    std::array<WString, inputBoxes> texts{};
    for (std::size_t i = 0; i < inputBoxes; ++i)
        texts[i] = WString(kept->texts[i]);
    WriteBoxesQuietly(texts, kept->group, kept->fluted);
    StartTypingHistory();
    return true;
}
