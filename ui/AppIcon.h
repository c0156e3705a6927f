#pragma once

#include <QIcon>

namespace tonnix {

// The board seen from above, at every size the program carries.
QIcon appIcon();

} // namespace tonnix
