#pragma once

#include <optional>

namespace tonnix {

// The options a player may give: --help and --version are answered on the terminal, and an
// option the game does not know is refused there, all before any window system is touched, so
// they work without a display. Qt's own options (-platform, -style, -reverse, ...) pass through
// to the application object. Returns the exit status when the program should end here, nothing
// when the game should start.
std::optional<int> answerCommandLine(int argc, char *argv[]);

} // namespace tonnix
