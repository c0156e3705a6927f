#pragma once

// Records the clips a window asks for instead of sounding them.

#include "core/sound/Clips.h"

#include <vector>

namespace tonnix::fakes {

class RecordingClipPlayback : public ClipPlayback {
public:
    struct Call {
        int identifier = 0;
        ClipMode mode = ClipMode::Synchronous;
    };

    bool PlayClip(int identifier, ClipMode mode) override
    {
        calls.push_back({identifier, mode});
        return true;
    }

    std::vector<Call> calls;
};

} // namespace tonnix::fakes
