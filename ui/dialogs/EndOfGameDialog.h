#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>

class QLabel;
class QPushButton;

namespace tonnix {

// What the two windows that end a game share: the caption "Tonnix", a fixed client area, the
// reason the game ended on its top line and an OK button. The only way out is what the OK button
// does: the window has no close button and refuses the window manager's close request and
// Escape. Create it anew for each game over.
class EndOfGameDialog : public QDialog {
    Q_OBJECT

public:
    void setReason(const QString &text);
    QString reasonText() const;

public Q_SLOTS:
    // Escape lands here; the window stays.
    void reject() override;

protected:
    // Places in twips within the client area; `okName` is the button's objectName.
    struct Layout {
        const char *objectName;
        QSize client;
        QRect reason;
        QRect okButton;
        const char *okName;
    };

    EndOfGameDialog(const Layout &layout, QWidget *mainForm);

    QLabel *reasonLabel() const { return reason; }
    QPushButton *okButton() const { return ok; }
    // The reason's face, which a reason too wide for its place shows in a smaller size; the
    // window's own by default.
    void setReasonFont(const QFont &font);

    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *reason = nullptr;
    QFont reasonFont;
    QPushButton *ok = nullptr;
};

} // namespace tonnix
