#pragma once

#include <QColor>
#include <QCursor>
#include <QDialog>
#include <QLatin1String>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>

class QEventLoop;
class QLabel;
class QPushButton;
class QUrl;

namespace tonnix {

class SplashScreen;

// The About window: the splash picture, an etched line, an OK button and two lines of credits
// that fade in, stay for a second and a half and fade out, cycling through six entries for as
// long as the window is open. Two entries and the maker's logo are web links.
//
// The main window creates it anew for every About command and shows it with exec(), so the
// credits always begin at entry 1. Once closed it stays closed: the animation is over and any
// fade step or pause in progress unwinds without drawing.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientWidthTwips = 4500;
    static constexpr int ClientHeightTwips = 3555;
    static constexpr int EntryCount = 6;

    static constexpr QLatin1String ProductsPageUrl{"https://norvane.example/products"};
    static constexpr QLatin1String RegistrationInfoUrl{"https://norvane.example/tonnix/register"};
    static constexpr QLatin1String AuthorEmail{"teodric@norvane.example"};

    // Turns an interval the window asks for, in milliseconds, into the one its timers run at.
    using Pace = std::function<int(int requestedMilliseconds)>;

    // The fades ask for a 1 ms wait per step and were made for the coarse desktop timer of
    // their day, which ticked 64 times a second; on a fine modern timer they would be over
    // before the eye saw them. This pace rounds every request up to whole ticks of 1/64 s, so
    // a step lasts one tick and a 64-step fade about a second.
    static int classicTimerPace(int requestedMilliseconds);

    static bool defaultOpenLink(const QUrl &address);

    explicit AboutDialog(QWidget *parent = nullptr, Pace timerPace = classicTimerPace);
    ~AboutDialog() override;

    // The animation's steps. Each returns false once the window has closed; the caller then
    // stops at once, without drawing or touching any more state.
    bool PauseFor(int milliseconds);
    bool FadeStep(int red, int green, int blue, bool underline);
    bool FadeIn();
    bool FadeOut();
    bool ShowEntry();

    // Hands the address to the desktop; whether it could be opened is not the window's concern.
    void OpenLink(const QString &address);

    // The timers' ticks.
    void tmrStartFormTick();
    void tmrInfoTick();
    void tmrPauseTick();

    // The colour and underline of the credit text as last drawn by a fade step.
    QColor creditColour() const { return textColour; }
    bool creditUnderline() const { return textUnderline; }
    // The part of the window the credit text occupies; a fade step repaints only this.
    QRect creditRect() const;

    QTimer tmrStartForm;
    QTimer tmrInfo;
    QTimer tmrPause;

    // -1 while a pause is waiting, 0 otherwise; only the tick of tmrPause clears it.
    qint16 Paused = 0;

    // Entries are numbered 1 to 6; slot 0 of these arrays is never used.
    std::array<std::array<QString, 2>, EntryCount + 1> infoLine;
    std::array<QString, EntryCount + 1> infoLink;
    qint16 infoIndex = 1;

    QPushButton *cmdOK = nullptr;
    QLabel *lblInfo = nullptr;
    QLabel *LogoButton = nullptr;

    // Where links go; tests put a recorder here.
    std::function<bool(const QUrl &)> openLink = defaultOpenLink;

Q_SIGNALS:
    // After every fade step has drawn the credit text.
    void fadeStepped(const QColor &colour, bool underline);

public Q_SLOTS:
    void done(int result) override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillEntries();
    void stopAnimation();
    void centreOnScreen();
    void correctPlacement();
    void lblInfoClick();
    void LogoButtonClick();

    Pace pace;
    QCursor handCursor;
    QPointer<SplashScreen> splash;
    QPixmap picture;

    // Set once the window closes: every step checks it before it draws or waits.
    bool closing = false;
    // The nested loop of the pause in progress, which a close must end.
    QPointer<QEventLoop> pauseLoop;

    // What the last fade step drew, so that a repaint draws it again.
    std::array<QString, 2> shownLines;
    QColor textColour;
    bool textUnderline = false;
    bool textDrawn = false;

    // The outer size the window was last centred with; a different one means the window
    // manager's frame has arrived and the window is centred again.
    QSize placedOuter;
};

} // namespace tonnix
