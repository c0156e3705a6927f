#pragma once

// The real main window on a fake clock, fake clips and chance, with a settings file of its own:
// what the window tests build on.

#include "support/FakeGameParts.h"
#include "support/RecordingClipPlayback.h"

#include "ui/MainWindow.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace tonnix::fakes {

enum class Time {
    Fake, // the fake clock: the test moves it
    Real, // the window's own clock
};

struct FakeMainWindow {
    QTemporaryDir dir;
    EventLog log;
    FakeClock clock{log};
    RecordingClipPlayback clips = loggedClips(log);
    ScriptedRandom random;
    std::unique_ptr<MainWindow> form;

    // `ini`, where given, is the settings file the window starts with.
    explicit FakeMainWindow(const QByteArray &ini = {}, Time time = Time::Fake)
    {
        if (!ini.isEmpty()) {
            QFile file(path());
            if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size())
                qFatal("cannot write %s", qPrintable(path()));
        }
        form = std::make_unique<MainWindow>(MainWindow::Replacements{
            path(), time == Time::Fake ? &clock : nullptr, &clips, &random});
    }

    QString path() const { return dir.filePath(QStringLiteral("TONNIX.INI")); }

    // The game runs on to the player's turn or its end.
    void settle() { fakes::settle(clock, form->roundController()); }
};

} // namespace tonnix::fakes
