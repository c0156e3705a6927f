#pragma once

#include "core/game/GameClock.h"

#include <array>
#include <optional>

namespace tonnix {

// How long the player may take over each press. The standard 2.5 s is the game as it always was;
// the longer times and no limit at all are for players who need them (a young child, a player
// who listens for the round and then finds the keys, a player with a motor impairment). Each
// time keeps a high-score table of its own, so that a score is only ever ranked among games
// played at the same pace.
enum class PressTime {
    Standard,
    FiveSeconds,
    TenSeconds,
    NoLimit,
};

inline constexpr std::array AllPressTimes{PressTime::Standard, PressTime::FiveSeconds,
                                          PressTime::TenSeconds, PressTime::NoLimit};
inline constexpr int PressTimeCount = int(AllPressTimes.size());

// The time allowed for a press; nothing for no limit.
constexpr std::optional<milliseconds> pressTimeLimit(PressTime time)
{
    switch (time) {
    case PressTime::Standard: return milliseconds(2500);
    case PressTime::FiveSeconds: return milliseconds(5000);
    case PressTime::TenSeconds: return milliseconds(10000);
    case PressTime::NoLimit: return std::nullopt;
    }
    return milliseconds(2500);
}

// Its place in AllPressTimes, for arrays kept per time.
constexpr std::size_t indexOf(PressTime time)
{
    return std::size_t(time);
}

} // namespace tonnix
