// WFont and WColor: fonts from description strings and colours, as plain
// values; a window turns them into the toolkit's font and palette.
//
// A font description is "<points>.<face>" with an optional ".Bold", for
// example "9.MS Sans Serif.Bold". Faces that do not exist here are mapped to
// the nearest installed equivalent (see WFont.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class WFont {
public:
    WFont() = default;
    // Returns nothing for a text that is not a font description.
    static std::optional<WFont> Parse(std::string_view description);

    double PointSize() const { return m_points; }
    const std::string &Face() const { return m_face; }
    bool Bold() const { return m_bold; }
    // The face the font is drawn in here: its own when installed, else the
    // first installed one of a short list of metric-compatible equivalents,
    // so the dialog-unit layout comes out the same everywhere.
    std::string InstalledFace() const;
    // The sans-serif face the layout was measured with, which the Windows
    // build brings along: there every sans-serif dialog face is drawn in it.
    static std::string OwnSansFace() { return "DejaVu Sans"; }

private:
    double m_points = 8;
    std::string m_face = "MS Sans Serif";
    bool m_bold = false;
};

class WColor {
public:
    enum class System { InfoBackground, Desktop, Highlight3D };

    static constexpr WColor FromRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        WColor c;
        c.m_rgb = (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | blue;
        return c;
    }
    static constexpr WColor FromSystem(System role)
    {
        WColor c;
        c.m_system = role;
        return c;
    }

    constexpr const std::optional<System> &SystemRole() const { return m_system; }
    constexpr std::uint32_t Rgb() const { return m_rgb; }

private:
    std::optional<System> m_system;
    std::uint32_t m_rgb = 0;
};
