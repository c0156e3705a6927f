#include "ui/dialogs/GameOverDialog.h"

#include "ui/DialogStyle.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace tonnix {

GameOverDialog::GameOverDialog(QWidget *mainForm)
    : QDialog(mainForm, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("EndForm"));
    setWindowTitle(QStringLiteral("Tonnix"));
    setFont(windowFont());
    setFixedSize(twipsSize(3855, 975));

    reason = new QLabel(this);
    reason->setObjectName(QStringLiteral("reason"));
    reason->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    reason->setFont(regularFont());
    placeInTwips(*reason, 120, 120, 3615, 375);

    okButton = new QPushButton(tr("&OK"), this);
    okButton->setObjectName(QStringLiteral("Command1"));
    okButton->setFont(regularFont());
    placeInTwips(*okButton, 1200, 480, 1455, 390);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void GameOverDialog::setReason(const QString &text)
{
    reason->setText(text);
    setAccessibleDescription(text);
}

QString GameOverDialog::reasonText() const
{
    return reason->text();
}

// Escape lands here; the game-over notice stays until the player presses OK.
void GameOverDialog::reject()
{
}

// accept() closes the dialog without passing through here, so only the window manager's close
// request and close() from outside are refused.
void GameOverDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

} // namespace tonnix
