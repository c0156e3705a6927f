#include "ui/AppIcon.h"

namespace tonnix {

QIcon appIcon()
{
    // Every size the desktop theme has: docks and window switchers ask for 48 to 256 pixels and
    // would blur a smaller picture up.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icon/tonnix-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace tonnix
