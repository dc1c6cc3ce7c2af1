// Puts the process into the "C" locale, or into one whose decimal point is
// ',' (the C library's and the toolkit's default locale alike), for the life
// of one scope, and restores what was there before. No locale may change a
// number the program reads or writes; this is how a test proves it.
#pragma once

#include <QLocale>

#include <clocale>
#include <string>

class LocaleScope {
public:
    enum Kind { C, DecimalComma };

    explicit LocaleScope(Kind kind) : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        if (kind == C) {
            m_active = std::setlocale(LC_ALL, "C") != nullptr;
            QLocale::setDefault(QLocale::c());
            return;
        }
        // The last two are the Windows C runtime's names of the same locales.
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "German_Germany.1252",
                                 "French_France.1252"}) {
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point == std::string(",")) {
                m_active = true;
                QLocale::setDefault(QLocale(QLocale::German));
                return;
            }
        }
        std::setlocale(LC_ALL, m_saved.c_str());
    }
    ~LocaleScope()
    {
        std::setlocale(LC_ALL, m_saved.c_str());
        QLocale::setDefault(m_savedQt);
    }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;

    // False when the machine has no such locale (the test should skip).
    bool active() const { return m_active; }

private:
    std::string m_saved;
    QLocale m_savedQt;
    bool m_active = false;
};
