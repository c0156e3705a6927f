#pragma once

#include "ui/dialogs/EndOfGameDialog.h"

class QLabel;
class QLineEdit;

namespace tonnix {

// Tells the player the score is a new high score and asks for a name. It only asks: whoever opened
// it decides what the name leads to, and closes it when that is done. Create it anew for each
// game, so the name box starts empty.
class NameEntryDialog : public EndOfGameDialog {
    Q_OBJECT

public:
    explicit NameEntryDialog(QWidget *mainForm);

    // The name as it stands in the box.
    QString name() const;

    // What OK and Enter in the name box do: refuses an empty name with a message and the focus
    // back in the box; any other name (blanks only make an empty name) is handed on by
    // `nameEntered`, and the window stays open.
    void confirmName();

Q_SIGNALS:
    void nameEntered(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *question = nullptr;
    QLineEdit *nameBox = nullptr;
};

} // namespace tonnix
