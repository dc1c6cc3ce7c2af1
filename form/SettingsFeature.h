// The settings kept between runs: the material, the units, the decimal
// comma, whether the table is kept, the user's own materials beside the
// listed ones, and the last barrel's boxes. Without a file the choices are the defaults: the shop's
// steel in inches and pounds, '.' as the decimal point, the table kept. The
// form holds the choices in force and hands them here to be saved.
#pragma once

#include "WModelessDialog.h"
#include "WSettings.h"
#include "boxes.h"
#include "material.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SettingsFeature final {
public:
    struct Choices {
        std::size_t material = 0; // 0: the shop's steel
        bool metric = false;
        bool decimalComma = false;
        bool keepTable = true;
    };
    explicit SettingsFeature(WModelessDialog &form);
    SettingsFeature(const SettingsFeature &) = delete;
    SettingsFeature &operator=(const SettingsFeature &) = delete;

    // The store itself, for what else the program keeps in it.
    WSettings &Store() { return m_settings; }
    const WSettings &Store() const { return m_settings; }

    // The listed materials, then the user's own, in menu order.
    std::size_t MaterialCount() const;
    calc::Material MaterialAt(std::size_t index) const;
    // Whether a record could name one more of the user's own.
    bool MayAddMaterial() const;
    // Why `name` cannot name a new material (empty when it can).
    std::string NameReason(std::string_view name) const;
    // A material of the user's own; the modulus in psi. Its place.
    std::size_t AddMaterial(const std::string &name, double density, double modulus);

    // The last barrel's boxes kept between runs: their texts, the group
    // (-1: none) and Flute on. File > Keep Boxes Between Runs, on unless
    // turned off.
    struct KeptBoxes {
        std::array<std::string, calc::inputBoxes> texts;
        int group = -1;
        bool fluted = false;
    };
    bool KeepsBoxes() const;
    void SetKeepBoxes(bool keep);
    // Keeps `boxes`, in the units `metric`; turned off, forgets any kept.
    void KeepBoxes(const KeptBoxes &boxes, bool metric);
    // The boxes kept in the units `metric`, a group of none but the first
    // `groups` taken as none; nothing when turned off, or kept in the other
    // units, or not whole.
    std::optional<KeptBoxes> Kept(bool metric, int groups) const;

    // Reads the file: the choices it holds, or, when it holds anything
    // this version does not read, the defaults, told on stderr.
    Choices Load();
    // Writes `choices`. A file that cannot be written leaves them in force
    // for this run, and the user is told, once until a choice is saved
    // again.
    void Save(const Choices &choices);

private:
    struct OwnMaterial {
        std::string name;
        double density, modulus;
    };
    // The settings `choices` give, every key.
    std::map<std::string, std::string> Values(const Choices &choices) const;

    WModelessDialog &m_form;
    WSettings m_settings{"quellmark", "barrel-weight-calculator"};
    std::vector<OwnMaterial> m_ownMaterials;
    // The user has been told that a choice could not be saved, and none
    // has been saved since.
    bool m_toldUnsaved = false;
};
