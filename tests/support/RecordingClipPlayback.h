#pragma once

// The one stand-in for the sound output: records the clips the game and its windows ask for
// instead of sounding them. Every clip is half a second long, as a pad's note is; given a log,
// each clip is also written there ("clip TopLeftPad sync"), so a test sees it in order with
// everything else the game did.

#include "core/sound/Clips.h"

#include <QString>

#include <functional>
#include <vector>

namespace tonnix::fakes {

// How a clip shows in a test's log.
inline QString clipName(Clip clip)
{
    static const char *const names[] = {"TopRightPad",    "TopLeftPad", "BottomLeftPad",
                                        "BottomRightPad", "Fail",       "HighScore"};
    return QString::fromLatin1(names[static_cast<std::size_t>(clip)]);
}

class RecordingClipPlayback : public ClipPlayback {
public:
    struct Call {
        Clip clip = Clip::TopRightPad;
        ClipMode mode = ClipMode::Synchronous;
    };

    static constexpr std::chrono::milliseconds ClipLength{500};

    RecordingClipPlayback() = default;
    explicit RecordingClipPlayback(std::function<void(const QString &)> log)
        : log(std::move(log))
    {
    }

    std::chrono::milliseconds playClip(Clip clip, ClipMode mode) override
    {
        const bool sync = mode == ClipMode::Synchronous;
        calls.push_back({clip, mode});
        if (log)
            log(QStringLiteral("clip %1 %2").arg(clipName(clip), sync ? u"sync" : u"async"));
        if (onPlay)
            onPlay(clip);
        return ClipLength;
    }

    void expectClip() override { ++expected; }

    std::vector<Call> calls;
    int expected = 0;                 // how often a clip was announced as likely
    std::function<void(Clip)> onPlay; // lets a test act while a clip plays

private:
    std::function<void(const QString &)> log;
};

} // namespace tonnix::fakes
