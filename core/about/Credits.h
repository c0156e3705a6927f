#pragma once

#include "core/game/Colour.h"

#include <QLatin1String>
#include <QtGlobal>

#include <array>

namespace tonnix {

// Where the About window's links go, and the address it only shows.
inline constexpr QLatin1String ProductsPageUrl{"https://norvane.example/products"};
inline constexpr QLatin1String RegistrationInfoUrl{"https://norvane.example/tonnix/register"};
inline constexpr QLatin1String AuthorEmail{"teodric@norvane.example"};

// One credit of the About window: two lines of text (the second may be empty) and, for the
// entries that are links, the page a click on them opens.
struct CreditEntry {
    QLatin1String firstLine;
    QLatin1String secondLine;
    QLatin1String link;

    constexpr bool linked() const { return !link.isEmpty(); }
};

inline constexpr int CreditEntryCount = 6;

// The credits in the order they are shown. Entry 5 only shows the author's address; it is no link.
// The lines that are words are marked for translation (context "Credits") and translated where
// they are shown; the game's name and the address read the same in every language.
// clang-format off
inline constexpr std::array<CreditEntry, CreditEntryCount> CreditEntries{{
    {QLatin1String("Tonnix"), QLatin1String(QT_TRANSLATE_NOOP("Credits", "Version 2")),
     QLatin1String()},
    {QLatin1String(QT_TRANSLATE_NOOP("Credits", "Designed and written by Teodric.")),
     QLatin1String(), QLatin1String()},
    //: First line of a credit whose second line is “Norvane products...”; the next credit goes
    //: on “...click here to visit the Norvane web site.”
    {QLatin1String(QT_TRANSLATE_NOOP("Credits", "To download and find out more about")),
     //: Second line, below “To download and find out more about”.
     QLatin1String(QT_TRANSLATE_NOOP("Credits", "Norvane products...")), QLatin1String()},
    {QLatin1String(QT_TRANSLATE_NOOP("Credits", "...click here to visit the Norvane web site.")),
     QLatin1String(), ProductsPageUrl},
    //: The second line is the e-mail address, which stays as it is.
    {QLatin1String(QT_TRANSLATE_NOOP("Credits", "Alternatively, email Teodric at")),
     QLatin1String("teodric@norvane.example."), QLatin1String()},
    //: First line of a credit whose second line is “Tonnix.”
    {QLatin1String(QT_TRANSLATE_NOOP("Credits", "Click here for information about registering")),
     //: Second line, below “Click here for information about registering”.
     QLatin1String(QT_TRANSLATE_NOOP("Credits", "Tonnix.")), RegistrationInfoUrl},
}};
// clang-format on

// Entries are numbered 1 to 6 where the player sees them; this is entry `number`.
const CreditEntry &creditEntry(int number);

// The colour of the credit text at one step of a fade, and whether it is underlined.
struct FadeColour {
    Rgb colour;
    bool underline = false;

    friend constexpr bool operator==(FadeColour, FadeColour) = default;
};

// Every fade starts (fade-in) or ends (fade-out) in the window's background grey, where the text
// cannot be seen. A plain entry darkens to black two levels a step; a linked one turns blue and
// underlined, one step of blue at a time.
inline constexpr Rgb CreditBackground{192, 192, 192};
inline constexpr int PlainFadeSteps = 97;
inline constexpr int LinkedFadeSteps = 64;

constexpr int fadeStepCount(bool linked)
{
    return linked ? LinkedFadeSteps : PlainFadeSteps;
}

// Step `step` (0 first) of a fade-in; a fade-out runs the same colours backwards.
constexpr FadeColour fadeInColour(bool linked, int step)
{
    if (linked) {
        // The grey components fall from 192 to 0 as blue rises from 192 to 255, the level cut to
        // a whole number.
        const int blue = CreditBackground.blue + step;
        const auto level = static_cast<std::uint8_t>((255 - blue) * 192 / 63);
        return {{level, level, static_cast<std::uint8_t>(blue)}, true};
    }
    const auto level = static_cast<std::uint8_t>(CreditBackground.red - 2 * step);
    return {{level, level, level}, false};
}

} // namespace tonnix
