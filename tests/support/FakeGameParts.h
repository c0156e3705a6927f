#pragma once

// Stand-ins for everything the round controller and the pad flash talk to. They record what was
// asked of them in one log, so a test can check both what happened and in which order, and the
// waits cost nothing: a whole game runs in milliseconds.

#include "core/game/Pacer.h"
#include "core/game/PadFlash.h"
#include "core/game/RandomSource.h"
#include "core/game/RoundController.h"
#include "core/scores/HighScoreTable.h"
#include "core/sound/Clips.h"
#include "support/RecordingClipPlayback.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace tonnix::fakes {

struct EventLog {
    QStringList events;
    double clock = 0; // seconds of waiting so far

    void add(const QString &event) { events.append(event); }
    void clear() { events.clear(); }
    int count(const QString &event) const { return static_cast<int>(events.count(event)); }
    int countPrefix(const QString &prefix) const
    {
        int n = 0;
        for (const auto &e : events)
            n += e.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

class FakePacer : public Pacer {
public:
    explicit FakePacer(EventLog &log)
        : log(log)
    {
    }

    bool pause(double seconds) override
    {
        log.add(QStringLiteral("pause %1").arg(seconds));
        if (stopAfter >= 0 && pausesLeftBeforeStop() == 0)
            return false;
        ++pauses;
        log.clock += seconds;
        return true;
    }

    int pausesLeftBeforeStop() const { return stopAfter - pauses; }

    EventLog &log;
    int pauses = 0;
    int stopAfter = -1; // the wait after this many pauses reports that the program is closing
};

// The clip fake, writing each clip into the game's log and taking the pacer's time.
inline RecordingClipPlayback loggedClips(EventLog &log, Pacer &pacer)
{
    return RecordingClipPlayback(pacer, [&log](const QString &event) { log.add(event); });
}

class FakeSurface : public PadSurface {
public:
    explicit FakeSurface(EventLog &log)
        : log(log)
    {
    }

    void drawPadLit(Pad pad) override
    {
        log.add(QStringLiteral("lit %1").arg(pad));
        if (onLit)
            onLit(pad);
    }
    void drawPadNormal(Pad pad) override { log.add(QStringLiteral("dim %1").arg(pad)); }

    EventLog &log;
    std::function<void(Pad)> onLit; // lets a test act while a pad is lit
};

class FakeLocker : public InputLocker {
public:
    explicit FakeLocker(EventLog &log)
        : log(log)
    {
    }

    void lockCursor() override
    {
        log.add(QStringLiteral("lock"));
        ++depth;
        maxDepth = std::max(maxDepth, depth);
    }
    void unlockCursor() override
    {
        log.add(QStringLiteral("unlock"));
        --depth;
    }

    EventLog &log;
    int depth = 0;
    int maxDepth = 0;
};

// Plays back the pads a test asks for (as random values), then pad 1 for ever.
class ScriptedRandom : public RandomSource {
public:
    void reseedFromClock() override { ++reseeds; }
    double next() override
    {
        if (pads.empty())
            return 0.0;
        const int pad = pads.front();
        pads.pop_front();
        return (pad - 1) / 4.0 + 0.01;
    }

    std::deque<int> pads;
    int reseeds = 0;
};

class FakeHost : public RoundHost {
public:
    explicit FakeHost(EventLog &log)
        : log(log)
    {
    }

    void setNewGameEnabled(bool enabled) override
    {
        newGameEnabled = enabled;
        log.add(enabled ? QStringLiteral("newgame on") : QStringLiteral("newgame off"));
    }
    void startTimeOut(int milliseconds) override
    {
        timeOutRunning = true;
        log.add(QStringLiteral("timeout start %1").arg(milliseconds));
    }
    void stopTimeOut() override
    {
        timeOutRunning = false;
        log.add(QStringLiteral("timeout stop"));
    }
    void showGameOver(const QString &reason) override
    {
        window = QStringLiteral("EndForm");
        shownReason = reason;
        log.add(QStringLiteral("EndForm"));
    }
    void showNewHighScore(const QString &reason, const PendingHighScore &entry) override
    {
        window = QStringLiteral("EndHighScore");
        shownReason = reason;
        pending = entry;
        log.add(QStringLiteral("EndHighScore"));
    }
    bool closing() const override { return isClosing; }
    void announce(const QString &message) override { announcements.append(message); }

    EventLog &log;
    bool newGameEnabled = true;
    bool timeOutRunning = false;
    bool isClosing = false;
    QString window;
    QString shownReason;
    PendingHighScore pending;
    QStringList announcements;
};

} // namespace tonnix::fakes
