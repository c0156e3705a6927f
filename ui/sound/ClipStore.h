#pragma once

#include "core/sound/WaveClip.h"

#include <QByteArrayView>
#include <QString>

#include <array>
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
};

// The six clips that the program carries, loaded once for the whole run. A clip that cannot be
// loaded or parsed is kept as unplayable with the best length that can be told, so that the game
// still keeps its pace with it.
class ClipStore {
public:
    // The length given to a clip whose image tells none: about that of a pad note.
    static constexpr double FallbackSeconds = 0.5;
    static constexpr int FirstClip = 10;
    static constexpr int LastClip = 15;

    // An empty store: every clip unplayable with the fallback length.
    ClipStore();

    // The clips stored in the program's resources (":/clips/clip10.wav" ...).
    static ClipStore fromResources();
    static QString resourcePath(int identifier);

    // Puts an image in the place of a clip; an identifier outside 10..15 is ignored.
    void setImage(int identifier, QByteArrayView image);

    // An identifier outside 10..15 gives an unplayable clip of the fallback length.
    const StoredClip &clip(int identifier) const;

    static StoredClip load(QByteArrayView image);

private:
    std::array<StoredClip, LastClip - FirstClip + 1> clips;
    StoredClip unknown;
};

} // namespace tonnix
