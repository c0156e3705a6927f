#include "ui/InputLock.h"

#include <QCursor>
#include <QGuiApplication>

namespace tonnix {

InputLock::~InputLock()
{
    if (locked)
        unlockCursor();
}

void InputLock::lockCursor()
{
    // Locks never nest: a second lock would hide the cursor twice and show it once.
    if (locked)
        return;
    locked = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

void InputLock::unlockCursor()
{
    if (!locked)
        return;
    locked = false;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace tonnix
