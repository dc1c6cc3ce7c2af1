/*
 * Turns the choices in force, the user's own materials and the last barrel's boxes into text keys
 * of one settings store, and back. Load reads the own materials first, since the chosen material
 * is looked up by name among listed and own ones together, and takes the choices whole or falls
 * back to the defaults. Values is the single place that spells out the choices as keys; Load hands
 * its result to the store as the known state, Save as the new one. The boxes go their own way
 * through KeepBoxes and Kept, so a box text that cannot be used does not cost the choices.
 */
#include "SettingsFeature.h"

#include "WMessageBox.h"
#include "materials.h"
#include "reading.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// What the settings file holds.
constexpr const char *keyMaterial = "material";
constexpr const char *keyOwnMaterials = "materials"; // materials/<n>/name, /density, /modulus from 1 on
constexpr const char *keyUnits = "units";
constexpr const char *keyDecimalComma = "decimalComma";
constexpr const char *keyKeepTable = "keepTable";
constexpr const char *unitsInches = "inches-pounds";
constexpr const char *unitsMetric = "millimetres-kilograms";

constexpr const char *keyKeepBoxes = "keepBoxes";
constexpr const char *keyBoxes = "boxes"; // boxes/<n> from 1 on, /group, /fluted, /units

// Box 0 is kept as boxes/1, so the order of the boxes is part of the file's format: reordering
// them would put kept texts into other boxes.
std::string boxKey(std::size_t box) { return std::string(keyBoxes) + "/" + std::to_string(box + 1); }

// A row's record names its material in 11 bits.
constexpr std::size_t mostOwnMaterials = 1000;

// Compares byte by byte without regard to case, so "Steel" and "STEEL" are one name; names of
// different lengths are never equal.
bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for a negative char, which a byte of a UTF-8 name can be, hence the
        // casts.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

SettingsFeature::SettingsFeature(WModelessDialog &form) : m_form(form) {}

std::size_t SettingsFeature::MaterialCount() const { return calc::listedMaterials.size() + m_ownMaterials.size(); }

calc::Material SettingsFeature::MaterialAt(std::size_t index) const
{
    if (index < calc::listedMaterials.size())
        return calc::listedMaterials[index];
    // Own materials follow the listed ones, so their place is counted from the end of those; a
    // place past the last throws std::out_of_range.
    const OwnMaterial &own = m_ownMaterials.at(index - calc::listedMaterials.size());
    return {own.name, own.density, own.modulus};
}

// Eleven bits name places 0 to 2047, so 1000 own materials leave 1048 for the listed ones.
// AddMaterial does not check the limit itself.
bool SettingsFeature::MayAddMaterial() const { return m_ownMaterials.size() < mostOwnMaterials; }

std::string SettingsFeature::NameReason(std::string_view name) const
{
    bool taken = false;
    for (std::size_t i = 0; i < MaterialCount(); ++i)
        taken = taken || sameName(MaterialAt(i).name, name);
    return calc::nameReason(name, taken);
}

std::size_t SettingsFeature::AddMaterial(const std::string &name, double density, double modulus)
{
    // Appended, never inserted: the places of the materials before it stay as they were, and rows'
    // records refer to those places. It reaches the store with the next Save.
    m_ownMaterials.push_back({name, density, modulus});
    return MaterialCount() - 1;
}

bool SettingsFeature::KeepsBoxes() const
{
    const auto keep = m_settings.Get(keyKeepBoxes);
    // A missing key counts as on; only the exact text "false" turns it off.
    return !keep || *keep != "false";
}

void SettingsFeature::SetKeepBoxes(bool keep) { m_settings.Set(keyKeepBoxes, keep ? "true" : "false"); }

void SettingsFeature::KeepBoxes(const KeptBoxes &boxes, bool metric)
{
    if (!KeepsBoxes()) {
        m_settings.Remove(keyBoxes);
        return;
    }
    for (std::size_t i = 0; i < calc::inputBoxes; ++i)
        m_settings.Set(boxKey(i), boxes.texts[i]);
    m_settings.Set(std::string(keyBoxes) + "/group", std::to_string(boxes.group));
    m_settings.Set(std::string(keyBoxes) + "/fluted", boxes.fluted ? "true" : "false");
    // Kept compares this with the units in force; without it a "25.4" typed as millimetres would
    // come back as inches.
    m_settings.Set(std::string(keyBoxes) + "/units", metric ? "mm" : "in");
}

std::optional<SettingsFeature::KeptBoxes> SettingsFeature::Kept(bool metric, int groups) const
{
    if (!KeepsBoxes())
        return std::nullopt;
    // Texts of other units than those in force now are left where they are.
    const auto units = m_settings.Get(std::string(keyBoxes) + "/units");
    if (!units || *units != (metric ? "mm" : "in"))
        return std::nullopt;
    KeptBoxes kept;
    for (std::size_t i = 0; i < calc::inputBoxes; ++i) {
        const auto text = m_settings.Get(boxKey(i));
        // One missing text drops the whole set, whereas a missing group or Flute on just leaves
        // its default.
        if (!text)
            return std::nullopt;
        kept.texts[i] = *text;
    }
    const auto group = m_settings.Get(std::string(keyBoxes) + "/group");
    if (group && !group->empty() && group->size() < 3)
        kept.group = std::stoi(*group);
    // With three groups, 2 stays and 3 becomes none.
    if (kept.group < -1 || kept.group >= groups)
        kept.group = -1;
    const auto fluted = m_settings.Get(std::string(keyBoxes) + "/fluted");
    kept.fluted = fluted && *fluted == "true";
    return kept;
}

SettingsFeature::Choices SettingsFeature::Load()
{
    const WSettings::Loaded loaded = m_settings.Load();
    bool sound = loaded != WSettings::Loaded::Unreadable && loaded != WSettings::Loaded::TooLarge;
    // Emptied first, as NameReason below checks each name against the own materials read so far.
    m_ownMaterials.clear();
    Choices choices;
    if (loaded == WSettings::Loaded::Read) {
        // Stops at the first number without a name, so entries must be numbered without gaps: with
        // 1 and 3 in the file, only 1 is read.
        for (int n = 1; sound; ++n) {
            const std::string at = std::string(keyOwnMaterials) + "/" + std::to_string(n) + "/";
            const auto name = m_settings.Get(at + "name");
            if (!name)
                break;
            const auto density = m_settings.Get(at + "density");
            const auto modulus = m_settings.Get(at + "modulus");
            OwnMaterial own{*name, 0, 0};
            // Also refuses a name already taken, by a listed material or an earlier entry. The two
            // range checks fill in own's numbers as they go.
            sound = density && modulus && NameReason(*name).empty() &&
                    calc::rangeReason(*density, calc::densityRange, "", false, own.density).empty() &&
                    calc::rangeReason(*modulus, calc::modulusRange, "", false, own.modulus).empty();
            // The range was checked in the file's unit; from here on the modulus is in psi, and
            // Values divides by the same factor when writing.
            own.modulus *= calc::modulusUnit;
            if (sound)
                m_ownMaterials.push_back(own);
        }
        if (const auto material = m_settings.Get(keyMaterial); material && sound) {
            // MaterialCount() stands for "not found", being one past the last place. The name must
            // match exactly here, case included.
            std::size_t found = MaterialCount();
            for (std::size_t i = 0; i < MaterialCount(); ++i)
                if (MaterialAt(i).name == *material)
                    found = i;
            sound = found < MaterialCount();
            choices.material = sound ? found : 0;
        }
        if (const auto units = m_settings.Get(keyUnits); units && sound) {
            sound = *units == unitsInches || *units == unitsMetric;
            choices.metric = *units == unitsMetric;
        }
        if (const auto comma = m_settings.Get(keyDecimalComma); comma && sound) {
            sound = *comma == "true" || *comma == "false";
            choices.decimalComma = *comma == "true";
        }
        // A file from before the choice existed keeps the table.
        if (const auto keep = m_settings.Get(keyKeepTable); keep && sound) {
            sound = *keep == "true" || *keep == "false";
            choices.keepTable = *keep != "false";
        }
    }
    if (!sound) {
        // The own materials go together with the choices, so that the defaults do not stand beside
        // half a list.
        m_ownMaterials.clear();
        choices = {};
        if (loaded == WSettings::Loaded::TooLarge)
            std::fprintf(stderr,
                         "barrel-weight-calculator: the settings in \"%s\" could not be read: the file is larger "
                         "than 1 MiB, which settings never are; the defaults are used\n",
                         m_settings.FileName().c_str());
        else
            std::fprintf(stderr,
                         "barrel-weight-calculator: the settings in \"%s\" could not be read; the defaults are used\n",
                         m_settings.FileName().c_str());
    }
    // A change writes only what differs from this, so that another copy's
    // keys written meanwhile stay.
    m_settings.Assume(Values(choices));
    return choices;
}

void SettingsFeature::Save(const Choices &choices)
{
    // Without a home there is no file, which the start has told already.
    if (m_settings.Replace(Values(choices))) {
        // Lets a later failure be told again.
        m_toldUnsaved = false;
    } else if (!m_toldUnsaved && !m_settings.FileName().empty()) {
        // Set before the message is shown, so that further failures stay silent until a save
        // succeeds.
        m_toldUnsaved = true;
        WMessageBox::Show(&m_form, "Settings",
                          WString("The choice could not be saved in \"" + m_settings.FileName()
                                  + "\": the file or its folder cannot be written. It holds until the program "
                                    "ends; the next start has the choices saved before."));
    }
}

std::map<std::string, std::string> SettingsFeature::Values(const Choices &choices) const
{
    std::map<std::string, std::string> values;
    // Written by name, not by place, so the choice survives a change in the order of the listed
    // materials. The place must be a valid one, or MaterialAt throws.
    values[keyMaterial] = std::string(MaterialAt(choices.material).name);
    values[keyUnits] = choices.metric ? unitsMetric : unitsInches;
    values[keyDecimalComma] = choices.decimalComma ? "true" : "false";
    values[keyKeepTable] = choices.keepTable ? "true" : "false";
    for (std::size_t n = 0; n < m_ownMaterials.size(); ++n) {
        const std::string at = std::string(keyOwnMaterials) + "/" + std::to_string(n + 1) + "/";
        values[at + "name"] = m_ownMaterials[n].name;
        values[at + "density"] = calc::shortNumber(m_ownMaterials[n].density);
        values[at + "modulus"] = calc::shortNumber(m_ownMaterials[n].modulus / calc::modulusUnit);
    }
    return values;
}
