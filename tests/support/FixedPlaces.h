#pragma once

// What the windows' texts in places of their own are checked for, in every language: that each
// fits its place, and that none is cut or covered.

#include "support/WindowTour.h"

#include "ui/platform/Translations.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QStringList>

#include <map>

namespace tonnix::testing {

inline const QStringList Languages{QStringLiteral("en"), QStringLiteral("de"),
                                   QStringLiteral("fr")};

inline const QStringList WindowsWithFixedPlaces{
    QStringLiteral("tonnix::MainWindow"), QStringLiteral("tonnix::GameOverDialog"),
    QStringLiteral("tonnix::NameEntryDialog"), QStringLiteral("tonnix::AboutDialog"),
    QStringLiteral("tonnix::HighScoresDialog")};

inline QLocale localeOf(const QString &language)
{
    return language == SourceLanguage ? QLocale::c() : QLocale(language);
}

inline QString describe(const QRect &r)
{
    return QStringLiteral("%1x%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Why the text does not fit where it is shown, or nothing when it fits.
inline QString whyItDoesNotFit(const ShownText &place)
{
    const QFontMetrics metrics(place.font);
    if (place.kind == ShownText::Kind::Button) {
        const QSize needed = metrics.size(Qt::TextShowMnemonic, place.text) + place.captionChrome;
        if (needed.width() > place.room.width() || needed.height() > place.room.height())
            return QStringLiteral("needs %1x%2 of a %3x%4 button")
                .arg(needed.width())
                .arg(needed.height())
                .arg(place.room.width())
                .arg(place.room.height());
        return {};
    }
    const int flags = int(place.alignment) | (place.wraps ? Qt::TextWordWrap : 0);
    const QRect text = metrics.boundingRect(place.room, flags, place.text);
    if (!place.room.contains(text))
        return QStringLiteral("takes %1 of the label's %2")
            .arg(describe(text), describe(place.room));
    for (const QRect &cover : place.coveredBy) {
        if (cover.intersects(text))
            return QStringLiteral("takes %1, partly under a control at %2")
                .arg(describe(text), describe(cover));
    }
    return {};
}

// Every text `window` gives a fixed place that does not fit it, with the reason; `checked`
// counts the texts looked at.
inline QStringList misfits(const QList<ShownText> &texts, int &checked)
{
    QStringList found;
    for (const ShownText &place : texts) {
        if (!place.fixedPlace)
            continue;
        ++checked;
        const QString why = whyItDoesNotFit(place);
        if (!why.isEmpty())
            found.append(
                QStringLiteral("%1 / %2: \"%3\" in %4 %5px: %6")
                    .arg(place.window, place.shownBy, place.text, QFontInfo(place.font).family())
                    .arg(QFontInfo(place.font).pixelSize())
                    .arg(why));
    }
    found.removeDuplicates();
    return found;
}

// The texts every window shows, in each language.
inline std::map<QString, QList<ShownText>> textsInEveryLanguage()
{
    std::map<QString, QList<ShownText>> shown;
    for (const QString &language : Languages) {
        installTranslations(localeOf(language));
        WindowTour tour;
        tour.run();
        shown[language] = tour.texts;
    }
    installTranslations(QLocale::c());
    return shown;
}

} // namespace tonnix::testing
