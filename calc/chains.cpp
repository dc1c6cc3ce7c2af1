#include "chains.h"

#include "barrel.h"
#include "kernels.h"

namespace calc {

namespace {

// Number formats of the boxes the chains write.
constexpr const char *lengthFormat = "%5.1f";       // lengths kept consistent by the chains
constexpr const char *diameterFormat = "%4.3f";     // muzzle diameter, preset diameters
constexpr const char *presetLengthFormat = "%3.1f"; // preset lengths
constexpr const char *clampFormat = "%5.2f";        // flute length held to the barrel length

// The three length chains read the four lengths of the barrel.
void readLengths(ChainHost &host)
{
    for (const InputBox box : {inBarrelLength, inTaperLength, inThreadLength, inCylLength})
        host.ReadBox(box);
}

} // namespace

void barrelLengthChanged(ChainHost &host)
{
    readLengths(host);
    host.ReadBox(inFluteLength);
    double &barrelLength = host.Number(inBarrelLength);
    // Not written back into the taper box: its chain would write this box
    // again, without end.
    host.Number(inTaperLength) = barrelLength - host.Number(inCylLength);

    // The flute-length chain re-reads every box, so the muzzle diameter below
    // uses the taper length and cylinder diameter as the boxes hold them.
    if (host.Number(inFluteLength) > barrelLength)
        host.WriteWorkedLength(inFluteLength, lengthFormat, barrelLength);

    double &muzDiameter = host.Number(inMuzDiameter);
    muzDiameter = host.Number(inCylDiameter) - host.TaperRate() * host.Number(inTaperLength);
    host.WriteBox(inMuzDiameter, WString::Format(diameterFormat, muzDiameter));
}

void cylLengthChanged(ChainHost &host)
{
    readLengths(host);
    double &taperLength = host.Number(inTaperLength);
    taperLength = host.Number(inBarrelLength) - host.Number(inCylLength);
    host.WriteWorkedLength(inTaperLength, lengthFormat, taperLength);
}

void taperLengthChanged(ChainHost &host)
{
    readLengths(host);
    double &barrelLength = host.Number(inBarrelLength);
    barrelLength = host.Number(inCylLength) + host.Number(inTaperLength);
    // Taken before the writes: the flute box's chain reads every box again,
    // the barrel length's old text with them.
    const double sum = barrelLength;
    host.WriteWorkedLength(inFluteLength, lengthFormat, sum);
    host.WriteWorkedLength(inBarrelLength, lengthFormat, sum);
}

void fluteShapeChanged(ChainHost &host) { host.ComputeFluteWeight(); }

void fluteLengthChanged(ChainHost &host)
{
    host.ReadBox(inFluteLength);
    double &fluteLength = host.Number(inFluteLength);
    const double &barrelLength = host.Number(inBarrelLength);
    // The clamping write re-enters this chain. It must not clamp again: a
    // barrel length whose two-decimal text rounds up (27.006 -> "27.01")
    // would otherwise be clamped for ever.
    int &clamping = host.ClampingFluteLength();
    if (clamping == 0 && fluteLength > barrelLength) {
        fluteLength = barrelLength;
        ++clamping;
        host.WriteWorkedLength(inFluteLength, clampFormat, barrelLength);
        --clamping;
    }
    host.ComputeFluteWeight();
}

// The numbers are set first and, for a tapered group, the taper rate derived
// from them before any box is written; each write then sets off its chain,
// so the later writes format whatever the numbers hold by then.
void applyGroup(ChainHost &host, const GroupPreset &preset)
{
    double &cylDiameter = host.Number(inCylDiameter);
    double &muzDiameter = host.Number(inMuzDiameter);
    double &cylLength = host.Number(inCylLength);
    double &barrelLength = host.Number(inBarrelLength);
    double &taperLength = host.Number(inTaperLength);
    cylDiameter = preset.cylDiameter;
    host.WriteBox(inCylDiameter, WString::Format(diameterFormat, cylDiameter));
    muzDiameter = preset.muzDiameter;
    host.WriteBox(inMuzDiameter, WString::Format(diameterFormat, muzDiameter));
    cylLength = preset.cylLength;
    if (preset.kind == GroupPreset::taperFirst) {
        barrelLength = preset.barrelLength;
        taperLength = barrelLength - cylLength;
        host.TaperRate() = (cylDiameter - muzDiameter) / taperLength;
        host.WriteBox(inCylLength, WString::Format(presetLengthFormat, cylLength));
        host.WriteBox(inTaperLength, WString::Format(presetLengthFormat, taperLength));
        host.WriteBox(inBarrelLength, WString::Format(presetLengthFormat, barrelLength));
    } else {
        host.WriteBox(inCylLength, WString::Format(presetLengthFormat, cylLength));
        barrelLength = preset.barrelLength;
        host.WriteBox(inBarrelLength, WString::Format(presetLengthFormat, barrelLength));
        taperLength = barrelLength - cylLength;
        host.WriteBox(inTaperLength, WString::Format(presetLengthFormat, taperLength));
    }
    host.ComputeBarrelWeight();
}

void boxChanged(ChainHost &host, InputBox box)
{
    switch (box) {
    case inBarrelLength:
        barrelLengthChanged(host);
        break;
    case inCylLength:
        cylLengthChanged(host);
        break;
    case inTaperLength:
        taperLengthChanged(host);
        break;
    case inNumFlutes:
    case inFluteWidth:
    case inFluteDepth:
        fluteShapeChanged(host);
        break;
    case inFluteLength:
        fluteLengthChanged(host);
        break;
    default:
        break;
    }
}

BoxModel::BoxModel(const std::array<std::string, inputBoxes> &texts, double taperRate)
    : m_texts(texts), m_taperRate(taperRate)
{
}

BoxModel::BoxModel(const std::array<std::string, inputBoxes> &texts, const std::array<double, inputBoxes> &numbers,
                   double taperRate, const Settings &settings)
    : m_texts(texts), m_numbers(numbers), m_taperRate(taperRate), m_settings(settings)
{
}

void BoxModel::ReadBox(InputBox box) { m_numbers[box] = TextToNumber(m_texts[box]); }

void BoxModel::WriteBox(InputBox box, const WString &text)
{
    m_texts[box] = text.str();
    m_writes.push_back({box, text.str()});
    boxChanged(*this, box);
}

void BoxModel::readAll()
{
    for (std::size_t box = 0; box < inputBoxes; ++box)
        ReadBox(InputBox(box));
}

void BoxModel::ComputeFluteWeight()
{
    computeFlutes();
    ++m_fluteWeightRuns;
}

void BoxModel::computeFlutes()
{
    readAll();
    const Barrel barrel = barrelOf(m_numbers, m_settings.material);
    m_fluteVolume = fluteVolume(barrel.flutes);
    m_fluteWeight = m_fluteVolume * m_settings.material.density;
}

void BoxModel::ComputeBarrelWeight()
{
    // As the window does: the flute weight whatever Flute on says, then the
    // barrel without the flutes unless it is checked. Counted as a barrel
    // weight run only.
    computeFlutes();
    if (!m_settings.fluteOn) {
        m_fluteVolume = 0;
        m_fluteWeight = 0;
    }
    m_barrelWeight = barrelWeight(barrelOf(m_numbers, m_settings.material), m_fluteVolume);
    ++m_barrelWeightRuns;
}

double BoxModel::Deflection(bool straight) const
{
    return deflection(barrelOf(m_numbers, m_settings.material), straight);
}

} // namespace calc
