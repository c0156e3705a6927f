/*
 * Finds the help page in one of two places relative to the program's directory and gives the
 * desktop its canonical path as a local-file URL.
 */
#include "ui/HelpDocument.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tonnix {

namespace {

const QString HelpFileName = QStringLiteral("tonnix-help.html");

} // namespace

QString helpDocumentPath()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    // The copy beside the program is tried first, so a build tree's page wins over an installed
    // one.
    for (const QString &candidate : {programDir.filePath(HelpFileName),
                                     programDir.filePath(QStringLiteral("../share/tonnix/") + HelpFileName)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isReadable())
            return info.canonicalFilePath();
    }
    return {};
}

bool openHelpDocument()
{
    const QString path = helpDocumentPath();
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace tonnix
