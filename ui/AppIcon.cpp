#include "ui/AppIcon.h"

namespace tonnix {

QIcon appIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icon/tonnix-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icon/tonnix-32.png"), QSize(32, 32));
    return icon;
}

} // namespace tonnix
