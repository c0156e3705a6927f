#pragma once

// The one stand-in for the sound output: records the clips the game and its windows ask for
// instead of sounding them. Every clip is half a second long, as a pad's note is; given a log,
// each clip is also written there ("clip 11 sync"), so a test sees it in order with everything
// else the game did.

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

    static constexpr std::chrono::milliseconds ClipLength{500};

    RecordingClipPlayback() = default;
    explicit RecordingClipPlayback(std::function<void(const QString &)> log)
        : log(std::move(log))
    {
    }

    std::chrono::milliseconds playClip(int identifier, ClipMode mode) override
    {
        const bool sync = mode == ClipMode::Synchronous;
        calls.push_back({identifier, mode});
        if (log)
            log(QStringLiteral("clip %1 %2").arg(identifier).arg(sync ? u"sync" : u"async"));
        if (onPlay)
            onPlay(identifier);
        return ClipLength;
    }

    std::vector<Call> calls;
    std::function<void(int)> onPlay; // lets a test act while a clip plays

private:
    std::function<void(const QString &)> log;
};

} // namespace tonnix::fakes
