#pragma once

#include <QString>
#include <QStringList>

namespace tonnix {

// The help page's file name in `language` ("tonnix-help.de.html"); the English page is
// "tonnix-help.html".
QString helpPageName(const QString &language);

// The help page to show a player whose languages, best first, are `uiLanguages` (as
// QLocale::uiLanguages() gives them): the page in the first of those languages that has one in any
// of `folders`, else the English page; the first folder that has the page wins. Empty when there
// is no page at all.
QString findHelpDocument(const QStringList &folders, const QStringList &uiLanguages);

// The help page installed with the program, in the language of the system's locale where there is
// one: beside the program in a build tree, in share/tonnix below the installation prefix
// otherwise. Empty when there is none.
QString helpDocumentPath();

// Opens the help page in the desktop's viewer; false when it cannot be found or opened.
bool openHelpDocument();

} // namespace tonnix
