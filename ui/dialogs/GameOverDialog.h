#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tonnix {

// Tells the player the game is over when the score does not enter the table. Only its OK button
// closes it: it has no close button and refuses the window manager's close request and Escape.
// Create it anew for each game over.
class GameOverDialog : public QDialog {
    Q_OBJECT

public:
    explicit GameOverDialog(QWidget *mainForm);

    void setReason(const QString &text);
    QString reasonText() const;

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *reason = nullptr;
    QPushButton *okButton = nullptr;
};

} // namespace tonnix
