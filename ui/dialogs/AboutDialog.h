#pragma once

#include "core/about/CreditCycle.h"

#include <QColor>
#include <QCursor>
#include <QDialog>
#include <QPixmap>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QUrl;

namespace tonnix {

// The About window: the splash picture, an etched line, an OK button and two lines of credits
// that fade in, stay for a second and a half and fade out, cycling through six entries for as
// long as the window is open. Two entries and the maker's logo are web links.
//
// The main window creates it anew for every About command and opens it modal, so the
// credits always begin at entry 1. One timer (objectName "tmrInfo") walks the credit cycle a
// step at a time; whatever ends the window (OK, Escape, the close box, the main window closing)
// goes through done(), which stops it for good.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    // Turns an interval the credits ask for, in milliseconds, into the one the timer runs at.
    using Pace = std::function<int(int requestedMilliseconds)>;
    // Hands a web address to whatever opens it; whether that worked is not the window's concern.
    using LinkOpener = std::function<void(const QUrl &address)>;

    explicit AboutDialog(QWidget *parent = nullptr, Pace timerPace = creditTimerPace);

    // The desktop's browser opens links unless another opener is given; an empty one opens
    // nothing.
    void setLinkOpener(LinkOpener opener);

    // The entry (1 to 6) that the credit text and its click belong to. It moves on when the next
    // entry goes up, after the fade-out and the pause, so a click while an entry fades out still
    // opens that entry's link.
    int currentEntry() const { return shownEntry; }
    // The step the timer is waiting to carry out.
    const CreditStep &pendingStep() const { return cycle.current(); }

    // The colour and underline of the credit text as last drawn by a fade step.
    QColor creditColour() const { return textColour; }
    bool creditUnderline() const { return textUnderline; }
    // The part of the window the credit text occupies; a fade step repaints only this.
    QRect creditRect() const;

Q_SIGNALS:
    // After every fade step has drawn the credit text.
    void fadeStepped(const QColor &colour, bool underline);

public Q_SLOTS:
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNextStep();
    void putUpEntry(int entry);
    void drawCredit(const FadeColour &fade);
    void waitForPendingStep();
    void openLink(const QString &address);
    void openShownEntrysLink();

    Pace pace;
    LinkOpener linkOpener;
    QCursor handCursor;
    QPixmap picture;

    QPushButton *okButton = nullptr;
    QLabel *infoLabel = nullptr;
    QLabel *logoButton = nullptr;

    CreditCycle cycle;
    QTimer *stepTimer = nullptr;
    int shownEntry = 1;

    // What the last fade step drew, so that a repaint draws it again.
    std::array<QString, 2> shownLines;
    QColor textColour;
    bool textUnderline = false;
    bool textDrawn = false;
};

} // namespace tonnix
