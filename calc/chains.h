// How the input boxes keep each other consistent: the barrel-length,
// cylinder-length and taper-length chains, the flute-length clamp and the
// barrel group presets, as plain functions over a host that holds the boxes.
//
// A write into a box runs that box's own change chain before the write
// returns, so the order of the steps below is behaviour: the window's host
// writes its real boxes (whose change events come back here), and BoxModel
// runs the same chains on a copy of the boxes with no window at all.
#pragma once

#include "WString.h"
#include "boxes.h"
#include "material.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace calc {

// A barrel group's dimensions, and the order its click writes them in: a
// taperFirst group sets the taper rate from them and writes the taper before
// the barrel length; a lengthFirst group keeps the taper rate and writes the
// barrel length first (the straight group and the nonstandard one).
struct GroupPreset {
    double cylDiameter, muzDiameter, cylLength, barrelLength;
    enum Kind { taperFirst, lengthFirst } kind;
};

// What the chains work on.
class ChainHost {
public:
    // The number the box's text was last read as (the form's working copy).
    virtual double &Number(InputBox box) = 0;
    virtual double &TaperRate() = 0;
    // Reads the box's text into its number.
    virtual void ReadBox(InputBox box) = 0;
    // Sets the box's text; the box's change chain has run when this returns.
    virtual void WriteBox(InputBox box, const WString &text) = 0;
    // Sets a length box to a length a chain worked out (a sum or a clamp),
    // given in inches and as `inchFormat` writes it in inches. A host that
    // shows other units writes it in those, worked from the number, never
    // through the inch text's rounding.
    virtual void WriteWorkedLength(InputBox box, const char *inchFormat, double inches)
    {
        WriteBox(box, WString::Format(inchFormat, inches));
    }
    // The flute weight and the whole computation, each reading every box.
    virtual void ComputeFluteWeight() = 0;
    virtual void ComputeBarrelWeight() = 0;
    // Re-entry of the flute-length chain by its own clamping write.
    virtual int &ClampingFluteLength() = 0;

protected:
    ~ChainHost() = default;
};

void barrelLengthChanged(ChainHost &host);
void cylLengthChanged(ChainHost &host);
void taperLengthChanged(ChainHost &host);
// The number, width or depth of the flutes.
void fluteShapeChanged(ChainHost &host);
void fluteLengthChanged(ChainHost &host);
void applyGroup(ChainHost &host, const GroupPreset &preset);

// The chain that a change of the box sets off, if it has one.
void boxChanged(ChainHost &host, InputBox box);

// The boxes as plain values: the same chains, with no window. Every write is
// logged; the computations read every box and work out what the window's
// would show: the flute weight, and the barrel weight with the flutes taken
// off only while Flute on is checked.
class BoxModel final : public ChainHost {
public:
    // What the computations read besides the boxes.
    struct Settings {
        bool fluteOn = false;
        Material material = steel;
    };
    explicit BoxModel(const std::array<std::string, inputBoxes> &texts, double taperRate = 0.0);
    // Starting from numbers as a form holds them: a chain uses some numbers
    // it has not read itself (the cylinder diameter, the barrel length).
    BoxModel(const std::array<std::string, inputBoxes> &texts, const std::array<double, inputBoxes> &numbers,
             double taperRate, const Settings &settings);

    struct Write {
        InputBox box;
        std::string text;
    };
    const std::vector<Write> &Writes() const { return m_writes; }
    const std::string &Text(InputBox box) const { return m_texts[box]; }
    const std::array<std::string, inputBoxes> &Texts() const { return m_texts; }
    const std::array<double, inputBoxes> &Numbers() const { return m_numbers; }
    double GetTaperRate() const { return m_taperRate; }
    int FluteWeightRuns() const { return m_fluteWeightRuns; }
    int BarrelWeightRuns() const { return m_barrelWeightRuns; }
    // The results of the last computation (0 before any).
    double FluteVolume() const { return m_fluteVolume; }
    double FluteWeight() const { return m_fluteWeight; }
    double BarrelWeight() const { return m_barrelWeight; }
    // The muzzle deflection of the boxes as last read; `straight` is whether
    // the straight barrel group is the one checked.
    double Deflection(bool straight) const;

    double &Number(InputBox box) override { return m_numbers[box]; }
    double &TaperRate() override { return m_taperRate; }
    void ReadBox(InputBox box) override;
    void WriteBox(InputBox box, const WString &text) override;
    void ComputeFluteWeight() override;
    void ComputeBarrelWeight() override;
    int &ClampingFluteLength() override { return m_clamping; }

private:
    void readAll();
    void computeFlutes();

    std::array<std::string, inputBoxes> m_texts;
    std::array<double, inputBoxes> m_numbers{};
    double m_taperRate;
    Settings m_settings;
    double m_fluteVolume = 0;
    double m_fluteWeight = 0;
    double m_barrelWeight = 0;
    int m_clamping = 0;
    int m_fluteWeightRuns = 0;
    int m_barrelWeightRuns = 0;
    std::vector<Write> m_writes;
};

} // namespace calc
