#pragma once

// Small file helpers for the settings-file tests.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <unistd.h>

namespace tonnix::testing {

// Root reads and writes whatever the permission bits say; tests of refused access skip then.
inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace tonnix::testing
