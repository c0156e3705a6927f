#pragma once

// Stand-ins for everything the round controller and the pad flash talk to. They record what was
// asked of them in one log, with the fake clock's time, so a test can check what happened, when,
// and in which order where the order matters; the waits cost nothing: a whole game runs in
// milliseconds.

#include "core/game/BoardGeometry.h"
#include "core/game/GameClock.h"
#include "core/game/PadFlash.h"
#include "core/game/RandomSource.h"
#include "core/game/RoundController.h"
#include "core/scores/HighScoreTable.h"
#include "core/sound/Clips.h"
#include "core/sound/SoundOption.h"
#include "support/RecordingClipPlayback.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace tonnix::fakes {

struct EventLog {
    QStringList events;
    // When each event happened, on the game's fake clock where the log belongs to one.
    QList<Instant> times;
    const Instant *clock = nullptr;

    void add(const QString &event)
    {
        events.append(event);
        times.append(clock ? *clock : Instant{});
    }
    void clear()
    {
        events.clear();
        times.clear();
    }
    int count(const QString &event) const { return static_cast<int>(events.count(event)); }
    int countPrefix(const QString &prefix) const
    {
        int n = 0;
        for (const auto &e : events)
            n += e.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

// A clock that moves only when the test says so. Each wake asked for goes into the log as the
// wait it stands for ("wait 250"), so a test sees the game's pacing in order with its steps.
class FakeClock : public GameClock {
public:
    explicit FakeClock(EventLog &log)
        : log(&log)
    {
        log.clock = &current;
    }
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;
    FakeClock() = default;

    Instant now() const override { return current; }
    void wakeAt(Instant when) override
    {
        if (log)
            log->add(QStringLiteral("wait %1").arg((when - current).count()));
        due = when;
    }
    void cancelWake() override { due.reset(); }

    bool waiting() const { return due.has_value(); }
    // How long until the wake that is due.
    milliseconds untilWake() const { return due ? *due - current : milliseconds(-1); }

    // Moves on to the wake that is due and wakes; false when none is.
    bool step()
    {
        if (!due)
            return false;
        current = std::max(current, *due);
        due.reset();
        wake();
        return true;
    }

    // Moves on by `span`, waking for every wake that falls within it.
    void advance(milliseconds span)
    {
        const Instant until = current + span;
        while (due && *due <= until)
            step();
        current = until;
    }

    // Steps until `done` holds or nothing is due; whether `done` holds.
    template <class Predicate>
    bool runUntil(Predicate done)
    {
        while (!done() && step()) {
        }
        return done();
    }

    Instant current{1'000'000}; // an origin far from zero, as a real monotonic clock has
    std::optional<Instant> due;

private:
    EventLog *log = nullptr;
};

// Lets a game run on its fake clock until it waits for the player or has ended.
inline void settle(FakeClock &clock, const RoundController &controller)
{
    clock.runUntil([&controller] {
        const RoundPhase p = controller.phase();
        return p == RoundPhase::AwaitingPress || p == RoundPhase::Idle || p == RoundPhase::GameOver;
    });
}

// The clip fake, writing each clip into the game's log.
inline RecordingClipPlayback loggedClips(EventLog &log)
{
    return RecordingClipPlayback([&log](const QString &event) { log.add(event); });
}

class FakeSurface : public PadSurface {
public:
    explicit FakeSurface(EventLog &log)
        : log(log)
    {
    }

    void drawPadLit(Pad pad) override
    {
        log.add(QStringLiteral("lit %1").arg(padNumber(pad)));
        if (onLit)
            onLit(pad);
    }
    void drawPadNormal(Pad pad) override { log.add(QStringLiteral("dim %1").arg(padNumber(pad))); }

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
    void showGameOver(const QString &reason) override
    {
        window = QStringLiteral("EndForm");
        shownReason = reason;
        ++windowsOpened;
        log.add(QStringLiteral("EndForm"));
    }
    void showNewHighScore(const QString &reason, const PendingHighScore &entry) override
    {
        window = QStringLiteral("EndHighScore");
        shownReason = reason;
        pending = entry;
        ++windowsOpened;
        log.add(QStringLiteral("EndHighScore"));
    }
    void announce(const QString &message) override { announcements.append(message); }

    EventLog &log;
    bool newGameEnabled = true;
    QString window;
    QString shownReason;
    PendingHighScore pending;
    int windowsOpened = 0;
    QStringList announcements;
};

// A round controller with every part it talks to replaced, each writing to one log.
struct FakeGame {
    EventLog log;
    FakeClock clock{log};
    RecordingClipPlayback clips = loggedClips(log);
    FakeSurface surface{log};
    FakeLocker locker{log};
    FakeHost host{log};
    ScriptedRandom random;
    SoundOption sound;
    HighScoreTable scores;
    BoardGeometry board{MainClientWidth, MainClientHeight};
    PadFlash flash{surface, clips, sound};
    RoundController controller{{host, board, flash, locker, clock, clips, sound, scores, random}};
};

} // namespace tonnix::fakes
