#pragma once

#include <QString>

namespace tonnix {

// The help page installed with the program: beside the program in a build tree, in
// share/tonnix below the installation prefix otherwise. Empty when there is none.
QString helpDocumentPath();

// Opens the help page in the desktop's viewer; false when it cannot be found or opened.
bool openHelpDocument();

} // namespace tonnix
