#include "ui/dialogs/GameOverDialog.h"

#include "ui/DialogStyle.h"

#include <QLabel>
#include <QPushButton>

namespace tonnix {

GameOverDialog::GameOverDialog(QWidget *mainForm)
    : EndOfGameDialog(
        {"EndForm", {3855, 975}, {120, 120, 3615, 375}, {1200, 480, 1455, 390}, "Command1"},
        mainForm)
{
    // Unlike the rest of the window, the reason and the button are in the regular face.
    setReasonFont(regularFont());
    setFittingFont(*okButton(), regularFont());
    connect(okButton(), &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace tonnix
