#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace tonnix {

// The game is written in English; its other languages come as translations built into the
// program. Languages are named by their ISO 639 codes, "en", "de", "fr".
inline const QString SourceLanguage = QStringLiteral("en");

// The player's languages, best first, from a list such as QLocale::uiLanguages() gives
// ("de-DE", "de-Latn-DE", "de"; or "fr", "de" when LANGUAGE=fr:de), each once, ending with
// English. Whatever follows English in the list is dropped: a player who put English before
// German wants the game in English, although English comes without a translation. The C and
// POSIX locales count as English.
QStringList playerLanguages(const QStringList &uiLanguages);

// The languages the program carries a translation for, besides English.
QStringList translatedLanguages();

// The language the game speaks to a player whose languages are `uiLanguages`: the first of them
// that it has a translation for, or English.
QString chooseLanguage(const QStringList &uiLanguages);

// Where Qt keeps its own translations on this system.
QString qtTranslationsPath();

// Puts the game's words, and Qt's own (the standard buttons, a text box's menu), in the language
// chosen for `locale`, replacing whatever language was installed before. Qt's translation is
// taken from `qtTranslationsDir` and may be missing there: Qt's words then stay English.
// Returns the language chosen; English needs no translator.
QString installTranslations(const QLocale &locale = QLocale::system(),
                            const QString &qtTranslationsDir = qtTranslationsPath());

} // namespace tonnix
