/*
 * Locks by pushing a blank override cursor; each unlock pops one, so calls must pair.
 */
#include "ui/InputLock.h"

#include <QCursor>
#include <QGuiApplication>

namespace tonnix {

void InputLock::lockCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

void InputLock::unlockCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace tonnix
