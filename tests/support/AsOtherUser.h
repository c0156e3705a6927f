#pragma once

// Parts of a test played by somebody whom the permission bits bind. Root reads and writes
// whatever the bits say, and so does the root of a user namespace over its own user's files (an
// ordinary user's run of a test that mounts small disks); a case of refused access runs in a
// child process that has given that power up, so that it runs under root too.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tonnix::testing {

// Whether this process may ignore the permission bits of files (CAP_DAC_OVERRIDE in its
// effective set).
inline bool ignoresPermissions()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return ::geteuid() == 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("CapEff:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> CAP_DAC_OVERRIDE) & 1;
    }
    return ::geteuid() == 0;
}

// Whether this is the system's own root, the only one that can make files of other users: root
// in the first user namespace, where every user id is mapped, not the root of a namespace of an
// ordinary user's own.
inline bool isSystemRoot()
{
    QFile map(QStringLiteral("/proc/self/uid_map"));
    if (::geteuid() != 0 || !map.open(QIODevice::ReadOnly))
        return false;
    return map.readAll().simplified() == "0 0 4294967295";
}

// Set in the child of runAsOrdinaryUser(), which never starts another.
inline bool inOrdinaryUserChild = false;

struct UserIds {
    uid_t uid = 0;
    gid_t gid = 0;
};

// Who the child is: the user nobody where this is the system's root, otherwise this process's
// own user, whose files the test's are already.
inline UserIds ordinaryUser()
{
    if (!isSystemRoot())
        return {::getuid(), ::getgid()};
    if (const passwd *nobody = ::getpwnam("nobody"))
        return {nobody->pw_uid, nobody->pw_gid};
    return {65534, 65534};
}

// Gives the folder `path` and everything in it to ordinaryUser(), so that the child works on
// files of its own, as a player does. The folders above it must let that user through, as the
// system's temporary folder does.
inline bool handOver(const QString &path)
{
    const UserIds user = ordinaryUser();
    const auto give = [&](const QString &file) {
        return ::lchown(QFile::encodeName(file).constData(), user.uid, user.gid) == 0;
    };
    bool ok = give(path);
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = give(it.next()) && ok;
    return ok;
}

// Runs `work` in a child process as ordinaryUser() without any of root's power, and waits for
// it. The QtTest checks in `work` count there; their report goes to this program's output.
// Returns what went wrong, nothing when the checks passed. A skip in the child is a failure: the
// case is run this way precisely so that it is not skipped.
inline QString runAsOrdinaryUser(const std::function<void()> &work)
{
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return QStringLiteral("no pipe to the child");
    const UserIds user = ordinaryUser();
    const bool systemRoot = isSystemRoot();
    const QByteArray temp = QFile::encodeName(QDir::tempPath());
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("no child process");
    if (child == 0) {
        inOrdinaryUserChild = true;
        ::dup2(output[1], STDOUT_FILENO);
        const auto giveUp = [](const char *why) {
            std::printf("AsOtherUser: %s\n", why);
            std::fflush(stdout);
            ::_exit(3);
        };
        if (systemRoot) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
                giveUp("cannot become the user nobody");
        } else if (::geteuid() == 0) {
            // The root of our own user namespace keeps the user id that owns our files and
            // gives up its capabilities.
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
            ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
            if (::syscall(SYS_capset, &header, none) != 0)
                giveUp("cannot give up the capabilities of root in our user namespace");
        }
        if (ignoresPermissions())
            giveUp("still allowed past the permission bits");
        if (::access(temp.constData(), W_OK | X_OK) != 0)
            giveUp("cannot write the temporary folder (TMPDIR) as the other user");
        work();
        std::fflush(nullptr);
        ::_exit(QTest::currentTestFailed() ? 1 : 0);
    }
    ::close(output[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            said.append(buffer, got);
        else if (errno != EINTR)
            break;
    }
    ::close(output[0]);
    std::fwrite(said.constData(), 1, size_t(said.size()), stdout);
    std::fflush(stdout);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const QString who = QStringLiteral("as user %1").arg(user.uid);
    if (WIFSIGNALED(status))
        return QStringLiteral("the child %1 ended by signal %2").arg(who).arg(WTERMSIG(status));
    if (WEXITSTATUS(status) == 3)
        return QStringLiteral("the child %1 could not start (see above)").arg(who);
    if (WEXITSTATUS(status) != 0)
        return QStringLiteral("the checks made %1 failed (see above)").arg(who);
    if (said.startsWith("SKIP") || said.contains("\nSKIP"))
        return QStringLiteral("the case skipped %1 (see above)").arg(who);
    return {};
}

} // namespace tonnix::testing

// In a test function, where this process ignores the permission bits: hands `folder` over to
// ordinaryUser(), runs `call` (the test function itself, usually) as that user and ends the
// function here with its result.
#define TONNIX_AS_ORDINARY_USER(folder, call)                                                      \
    do {                                                                                           \
        if (::tonnix::testing::ignoresPermissions() && !::tonnix::testing::inOrdinaryUserChild) {  \
            QVERIFY2(::tonnix::testing::handOver(folder), "the folder cannot be handed over");     \
            const QString failedAsOrdinaryUser =                                                   \
                ::tonnix::testing::runAsOrdinaryUser([&] { call; });                               \
            QVERIFY2(failedAsOrdinaryUser.isEmpty(), qPrintable(failedAsOrdinaryUser));            \
            return;                                                                                \
        }                                                                                          \
    } while (false)
