#include "ui/platform/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace tonnix {

namespace {

// The translations the program carries, built from app/translations/tonnix_<language>.ts.
const QString GameTranslations = QStringLiteral(":/i18n");
const QString GamePrefix = QStringLiteral("tonnix_");
const QString QtPrefix = QStringLiteral("qtbase_");

// The translators this module installed, found again by name when the language changes.
const QString GameTranslatorName = QStringLiteral("tonnixGameTranslator");
const QString QtTranslatorName = QStringLiteral("tonnixQtTranslator");

// The language of one entry of a language list. Going through QLocale rather than cutting the
// text at its first '-' or '_' keeps the result to a known code made of letters, whatever the
// environment held, so it is safe to build a file name from.
QString languageCode(const QString &tag)
{
    const QLocale::Language language = QLocale(tag).language();
    if (language == QLocale::AnyLanguage)
        return {};
    if (language == QLocale::C)
        return SourceLanguage;
    return QLocale::languageToCode(language);
}

void removeTranslator(const QString &name)
{
    QCoreApplication *app = QCoreApplication::instance();
    const auto installed = app->findChildren<QTranslator *>(name, Qt::FindDirectChildrenOnly);
    for (QTranslator *translator : installed) {
        QCoreApplication::removeTranslator(translator);
        translator->deleteLater();
    }
}

// A translator owned by the application, so that it lives exactly as long as the texts it
// translates can be asked for.
bool installTranslator(const QString &name, const QString &fileName, const QString &directory)
{
    QCoreApplication *app = QCoreApplication::instance();
    auto *translator = new QTranslator(app);
    translator->setObjectName(name);
    if (!translator->load(fileName, directory)
        || !QCoreApplication::installTranslator(translator)) {
        translator->deleteLater();
        return false;
    }
    return true;
}

} // namespace

QStringList playerLanguages(const QStringList &uiLanguages)
{
    QStringList languages;
    for (const QString &tag : uiLanguages) {
        const QString code = languageCode(tag);
        if (code.isEmpty() || languages.contains(code))
            continue;
        languages.append(code);
        if (code == SourceLanguage)
            return languages;
    }
    languages.append(SourceLanguage);
    return languages;
}

QStringList translatedLanguages()
{
    QStringList languages;
    const QStringList files =
        QDir(GameTranslations)
            .entryList({GamePrefix + QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        languages.append(file.mid(GamePrefix.size()).chopped(3));
    return languages;
}

QString chooseLanguage(const QStringList &uiLanguages)
{
    const QStringList carried = translatedLanguages();
    for (const QString &language : playerLanguages(uiLanguages)) {
        if (language == SourceLanguage || carried.contains(language))
            return language;
    }
    return SourceLanguage;
}

QString qtTranslationsPath()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QString installTranslations(const QLocale &locale, const QString &qtTranslationsDir)
{
    removeTranslator(GameTranslatorName);
    removeTranslator(QtTranslatorName);

    const QString language = chooseLanguage(locale.uiLanguages());
    if (language == SourceLanguage)
        return language;
    if (!installTranslator(GameTranslatorName, GamePrefix + language, GameTranslations))
        return SourceLanguage;
    // Qt's own words follow the game's language, never the other way round: a player whose
    // language the game does not speak gets English buttons under English texts. Without Qt's
    // translation on this system, its words stay English and the game's are still translated.
    if (!qtTranslationsDir.isEmpty())
        installTranslator(QtTranslatorName, QtPrefix + language, qtTranslationsDir);
    return language;
}

} // namespace tonnix
