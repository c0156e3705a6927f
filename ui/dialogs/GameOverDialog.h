#pragma once

#include "ui/dialogs/EndOfGameDialog.h"

namespace tonnix {

// Tells the player the game is over when the score does not enter the table; OK closes it.
class GameOverDialog : public EndOfGameDialog {
    Q_OBJECT

public:
    explicit GameOverDialog(QWidget *mainForm);
};

} // namespace tonnix
