/*
 * Finds the help page by trying the player's languages best first, each in every folder in turn,
 * and taking the first readable file. helpDocumentPath supplies the program's folder and
 * ../share/tonnix; openHelpDocument passes the result to the desktop.
 */
#include "ui/platform/HelpDocument.h"

#include "ui/platform/Translations.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

namespace tonnix {

namespace {

QString readableFile(const QDir &folder, const QString &name)
{
    const QFileInfo info(folder.filePath(name));
    // The canonical path resolves ".." and links; it is empty for a missing file, a folder or an
    // unreadable file.
    return info.isFile() && info.isReadable() ? info.canonicalFilePath() : QString();
}

QString firstReadable(const QStringList &folders, const QString &name)
{
    for (const QString &folder : folders) {
        const QString found = readableFile(QDir(folder), name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

QString helpPageName(const QString &language)
{
    // The source language's page carries no language part.
    if (language == SourceLanguage)
        return QStringLiteral("tonnix-help.html");
    return QStringLiteral("tonnix-help.%1.html").arg(language);
}

QString findHelpDocument(const QStringList &folders, const QStringList &uiLanguages)
{
    // The list ends with English, so a player who reads German before English gets the English
    // page only where there is no German one.
    for (const QString &language : playerLanguages(uiLanguages)) {
        // Language is the outer loop, so a German page in the second folder wins over an English
        // one in the first.
        const QString found = firstReadable(folders, helpPageName(language));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString helpDocumentPath()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return findHelpDocument(
        {programDir.path(), programDir.filePath(QStringLiteral("../share/tonnix"))},
        QLocale::system().uiLanguages());
}

bool openHelpDocument()
{
    const QString path = helpDocumentPath();
    // When nothing is found, no URL is opened.
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace tonnix
