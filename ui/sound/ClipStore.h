#pragma once

#include "core/sound/Clips.h"
#include "core/sound/WaveClip.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

namespace tonnix {

// One clip as the player needs it: the parsed image with its header figures, and its samples
// converted once to the output stream's format.
struct StoredClip {
    std::optional<WaveClip> wave; // empty when the image could not be parsed
    std::vector<qint16> samples;  // mono, StreamSampleRate; empty when the clip cannot be played
    double durationSeconds = 0.0;

    bool playable() const { return !samples.empty(); }
    // Rounded up: a step that waits for the clip never ends before the note does.
    std::chrono::milliseconds length() const
    {
        return std::chrono::milliseconds(qint64(std::ceil(durationSeconds * 1000.0)));
    }
};

// The six clips that the program carries, loaded once for the whole run. A clip that cannot be
// loaded or parsed is kept as unplayable with the best length that can be told, so that the game
// still keeps its pace with it.
class ClipStore {
public:
    // The length given to a clip whose image tells none: about that of a pad note.
    static constexpr double FallbackSeconds = 0.5;

    // An empty store: every clip unplayable with the fallback length.
    ClipStore();

    // The clips stored in the program's resources (":/clips/clip10.wav" ... "clip15.wav", the
    // pads' notes, the failure rumble and the fanfare, numbered as the settings and tools know
    // them).
    static ClipStore fromResources();
    static QString resourcePath(Clip clip);

    // Puts an image in the place of a clip.
    void setImage(Clip clip, QByteArrayView image);

    const StoredClip &clip(Clip clip) const;

    static StoredClip load(QByteArrayView image);

private:
    std::array<StoredClip, AllClips.size()> clips;
};

} // namespace tonnix
