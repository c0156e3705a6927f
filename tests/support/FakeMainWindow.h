#pragma once

// The real main window on a fake clock, fake clips and chance, with a settings file of its own:
// what the window tests build on.

#include "support/FakeGameParts.h"
#include "support/RecordingClipPlayback.h"

#include "ui/Game.h"
#include "ui/MainWindow.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace tonnix::fakes {

// Puts `fake` in a seam of the game and keeps a handle on it for the test; the game owns it.
template <class Fake, class Seam>
Fake &handOver(std::unique_ptr<Seam> &seam, std::unique_ptr<Fake> fake)
{
    Fake &kept = *fake;
    seam = std::move(fake);
    return kept;
}

struct FakeMainWindow {
    QTemporaryDir dir;
    EventLog log;
    // The window's own, and gone with it.
    FakeClock &clock;
    RecordingClipPlayback &clips;
    ScriptedRandom &random;
    std::unique_ptr<MainWindow> form;

    // `ini`, where given, is the settings file the window starts with.
    explicit FakeMainWindow(const QByteArray &ini = {})
        : FakeMainWindow(ini, GameSeams{})
    {
    }

    QString path() const { return dir.filePath(QStringLiteral("TONNIX.INI")); }

    // The game runs on to the player's turn or its end.
    void settle() { fakes::settle(clock, form->game().controller()); }

private:
    FakeMainWindow(const QByteArray &ini, GameSeams seams)
        : clock(handOver(seams.clock, std::make_unique<FakeClock>(log)))
        , clips(handOver(seams.clips, std::make_unique<RecordingClipPlayback>(loggedClips(log))))
        , random(handOver(seams.random, std::make_unique<ScriptedRandom>()))
    {
        if (!ini.isEmpty()) {
            QFile file(path());
            if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size())
                qFatal("cannot write %s", qPrintable(path()));
        }
        seams.settingsPath = path();
        form = std::make_unique<MainWindow>(std::move(seams));
    }
};

} // namespace tonnix::fakes
