/*
 * Builds the window shared by both end-of-game dialogs from a Layout of twip positions: caption,
 * fixed client size, a centred reason label and an OK button. The reason's face is kept apart so
 * that each new text is fitted from it. Escape and close requests are swallowed, so the window
 * ends only through what a subclass connects the OK button to.
 */
#include "ui/dialogs/EndOfGameDialog.h"

#include "ui/DialogStyle.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace tonnix {

EndOfGameDialog::EndOfGameDialog(const Layout &layout, QWidget *mainForm)
    : QDialog(mainForm, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QString::fromLatin1(layout.objectName));
    setWindowTitle(QStringLiteral("Tonnix"));
    setFont(windowFont());
    setFixedSize(twipsSize(layout.client.width(), layout.client.height()));

    // The window font set just above, so a reason set before any setReasonFont call fits in that
    // face.
    reasonFont = font();
    reason = new QLabel(this);
    reason->setObjectName(QStringLiteral("reason"));
    reason->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    placeInTwips(*reason, layout.reason.x(), layout.reason.y(), layout.reason.width(),
                 layout.reason.height());

    // Nothing is connected to the button here, so each subclass decides what OK does.
    ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QString::fromLatin1(layout.okName));
    placeInTwips(*ok, layout.okButton.x(), layout.okButton.y(), layout.okButton.width(),
                 layout.okButton.height());
    setFittingFont(*ok, font());
}

void EndOfGameDialog::setReasonFont(const QFont &font)
{
    reasonFont = font;
    setFittingFont(*reason, reasonFont);
}

void EndOfGameDialog::setReason(const QString &text)
{
    reason->setText(text);
    // Fitted from the stored face rather than the label's current font, which an earlier, longer
    // reason may have shrunk.
    setFittingFont(*reason, reasonFont);
    setAccessibleDescription(text);
}

QString EndOfGameDialog::reasonText() const
{
    return reason->text();
}

void EndOfGameDialog::reject()
{
}

// accept() closes the dialog without passing through here, so only the window manager's close
// request and close() from outside are refused.
void EndOfGameDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

} // namespace tonnix
