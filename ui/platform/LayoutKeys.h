#pragma once

#include "core/game/Pads.h"

#include <QString>

#include <array>
#include <optional>

namespace tonnix {

// What the keyboard shows on the keys that press the pads, one name for each pad in the order of
// AllPads. The letter keys are keys by their place (see PadKeys): a French keyboard carries A
// where a US one carries Q, and a player is told the key the keyboard in use shows there.
using PadKeyLabels = std::array<QString, PadCount>;

// The US letters Q, W, A and S at their pads.
PadKeyLabels usPadKeyLabels();

// The labels of an XKB layout by its names, as `setxkbmap` takes them ("fr", or "us" with the
// variant "dvorak"); nothing when the system does not know the layout.
std::optional<PadKeyLabels> padKeyLabelsOfLayout(const QString &layout,
                                                 const QString &variant = QString());

// The labels of the keyboard in use on the display, in the group now active. Where the platform
// does not tell its keyboard (Wayland and the offscreen platform under Qt 6.4), the US letters.
PadKeyLabels padKeyLabelsInUse();

} // namespace tonnix
