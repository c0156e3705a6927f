#pragma once

// The one stand-in for the sound output: records the clips the game and its windows ask for
// instead of sounding them. Given a pacer, a synchronous clip takes half a second of that pacer's
// time, as a pad's note does; given a log, each clip is also written there ("clip 11 sync"), so a
// test sees it in order with everything else the game did.

#include "core/game/Pacer.h"
#include "core/sound/Clips.h"

#include <QString>

#include <functional>
#include <vector>

namespace tonnix::fakes {

class RecordingClipPlayback : public ClipPlayback {
public:
    struct Call {
        int identifier = 0;
        ClipMode mode = ClipMode::Synchronous;
    };

    static constexpr double SynchronousClipSeconds = 0.5;

    RecordingClipPlayback() = default;
    RecordingClipPlayback(Pacer &pacer, std::function<void(const QString &)> log)
        : pacer(&pacer)
        , log(std::move(log))
    {
    }

    bool playClip(int identifier, ClipMode mode) override
    {
        const bool sync = mode == ClipMode::Synchronous;
        calls.push_back({identifier, mode});
        if (log)
            log(QStringLiteral("clip %1 %2").arg(identifier).arg(sync ? u"sync" : u"async"));
        if (onPlay)
            onPlay(identifier);
        return sync && pacer ? pacer->pause(SynchronousClipSeconds) : true;
    }

    std::vector<Call> calls;
    std::function<void(int)> onPlay; // lets a test act while a clip plays

private:
    Pacer *pacer = nullptr;
    std::function<void(const QString &)> log;
};

} // namespace tonnix::fakes
