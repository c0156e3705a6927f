#pragma once

// Small file helpers for the settings-file tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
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

// Everything in a folder, hidden files included.
inline QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

inline struct stat statOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Moves this process into a mount namespace of its own, so that the small disks below are seen
// by nobody else and go away with the test however it ends. Root needs only that; anybody else
// becomes root of a user namespace of their own first (`unshare --user --map-root-user
// --mount`), which the kernel allows only before a second thread starts: call it from a static
// initialiser of the test program. False where the system allows neither.
inline bool enterOwnMountNamespace()
{
    auto writeFile = [](const char *path, const QByteArray &text) {
        QFile file(QString::fromLatin1(path));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    if (!runningAsRoot()) {
        const QByteArray uid = QByteArray::number(::getuid());
        const QByteArray gid = QByteArray::number(::getgid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        writeFile("/proc/self/setgroups", "deny");
        if (!writeFile("/proc/self/uid_map", "0 " + uid + " 1")
            || !writeFile("/proc/self/gid_map", "0 " + gid + " 1")) {
            return false;
        }
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A disk of a few pages of its own: a tmpfs on a temporary folder, for tests of a full disk and
// of a read-only one. Mounting needs root, in the mount namespace of enterOwnMountNamespace().
class SmallDisk {
public:
    static constexpr qint64 Page = 4096;

    // Set by the test program from enterOwnMountNamespace().
    static inline bool inOwnMountNamespace = false;

    explicit SmallDisk(int pages)
    {
        if (!runningAsRoot()) {
            whyNot = QStringLiteral("mounting a small disk needs root or a user namespace");
            return;
        }
        if (!inOwnMountNamespace) {
            whyNot = QStringLiteral("no mount namespace of our own: see enterOwnMountNamespace()");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(pages * Page) + ",mode=0755";
        if (::mount("tonnix-test", mountPoint(), "tmpfs", 0, options.constData()) != 0) {
            whyNot = QStringLiteral("cannot mount a tmpfs: %1").arg(std::strerror(errno));
            return;
        }
        mounted = true;
    }

    ~SmallDisk()
    {
        if (mounted)
            ::umount2(mountPoint(), MNT_DETACH);
    }

    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isValid() const { return mounted; }
    QString error() const { return whyNot; }
    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const { return dir.filePath(name); }

    // Fills the disk with a file of its own until only `freePages` pages are left.
    bool fill(int freePages)
    {
        const QString fillerPath = filePath(QStringLiteral(".filler"));
        QFile filler(fillerPath);
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(Page, 'f');
        while (filler.write(page) == Page) {
        }
        filler.close();
        const qint64 size = QFileInfo(fillerPath).size();
        return size >= freePages * Page && QFile::resize(fillerPath, size - freePages * Page);
    }

    bool makeReadOnly()
    {
        return ::mount(nullptr, mountPoint(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray mountPoint() const { return QFile::encodeName(dir.path()); }

    QTemporaryDir dir;
    bool mounted = false;
    QString whyNot;
};

} // namespace tonnix::testing
