/*
 * Loads the hand picture with the header's hot spot; an unreadable picture gives the arrow.
 */
#include "ui/LinkCursor.h"

#include <QCursor>
#include <QPixmap>

namespace tonnix {

QCursor linkCursor()
{
    const QPixmap hand(QStringLiteral(":/cursor/link.png"));
    if (hand.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(hand, LinkCursorHotX, LinkCursorHotY);
}

} // namespace tonnix
