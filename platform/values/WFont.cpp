#include "WFont.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <charconv>

std::optional<WFont> WFont::Parse(std::string_view description)
{
    const auto firstDot = description.find('.');
    if (firstDot == std::string_view::npos || firstDot == 0)
        return std::nullopt;
    int points = 0;
    const auto sizeText = description.substr(0, firstDot);
    const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), points);
    if (error != std::errc() || end != sizeText.data() + sizeText.size() || points <= 0)
        return std::nullopt;

    std::string_view rest = description.substr(firstDot + 1);
    WFont font;
    font.m_points = points;
    constexpr std::string_view boldSuffix = ".Bold";
    if (rest.size() > boldSuffix.size() && rest.substr(rest.size() - boldSuffix.size()) == boldSuffix) {
        font.m_bold = true;
        rest.remove_suffix(boldSuffix.size());
    }
    if (rest.empty())
        return std::nullopt;
    font.m_face = std::string(rest);
    return font;
}

std::string WFont::InstalledFace() const
{
    // The old bitmap sans serif of the dialog templates has no Linux
    // counterpart. Dialog units scale with the font's average letter width,
    // so what matters is the width of capitals against that average: with
    // DejaVu Sans every caption of the templates fits its control, with the
    // Arial-metric faces the longest option caption is cut off.
    static const std::array<const char *, 5> sansSerif = {"Microsoft Sans Serif", "DejaVu Sans",
                                                          "Liberation Sans", "Arimo", "Arial"};
    const QString face = QString::fromStdString(m_face);
    const QStringList families = QFontDatabase::families();
#ifdef _WIN32
    // Windows has the templates' face, but as a bitmap font of other widths,
    // and its outline twin "Microsoft Sans Serif" has Arial's: the face the
    // program brings is the one every caption was measured to fit in.
    for (const char *dialogFace : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2"}) {
        if (face.compare(QLatin1String(dialogFace), Qt::CaseInsensitive) == 0 &&
            families.contains(QString::fromStdString(OwnSansFace()), Qt::CaseInsensitive))
            return OwnSansFace();
    }
#endif
    if (families.contains(face, Qt::CaseInsensitive))
        return m_face;
    if (face.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        for (const char *candidate : sansSerif) {
            if (families.contains(QLatin1String(candidate), Qt::CaseInsensitive))
                return candidate;
        }
    }
    return m_face;
}
