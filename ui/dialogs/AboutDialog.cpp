#include "ui/dialogs/AboutDialog.h"

#include "ui/LinkCursor.h"
#include "ui/dialogs/SplashScreen.h"
#include "ui/Twips.h"
#include "ui/DialogStyle.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace tonnix {

namespace {

constexpr qint16 FlagTrue = -1;
constexpr qint16 FlagFalse = 0;

// The window's places are given in twips; a coordinate falls on the nearest pixel, so that the
// two rows of the etched line (3000 and 3010 twips) land on neighbouring pixel rows.
constexpr int px(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

constexpr QRect nearestPixelRect(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}

const QColor BackgroundGrey(192, 192, 192);
const QColor EtchShadow(128, 128, 128);

constexpr int TextLeft = 90;
constexpr int FirstLineTop = 3090;
constexpr int SecondLineTop = 3290;
constexpr int EtchTop = 3000;
constexpr int EtchBottom = 3010;
// The etched line reaches past the right edge of the client area.
constexpr int EtchRight = 4560;

constexpr int HoldMilliseconds = 1500;
constexpr int StepMilliseconds = 1;
constexpr int BetweenEntriesMilliseconds = 50;
constexpr int StartMilliseconds = 10;

// A linked entry fades between the background grey and pure blue: the grey components fall to
// 0 as blue rises from 192 to 255.
constexpr int linkLevel(int blue)
{
    return (255 - blue) * 192 / 63;
}

} // namespace

int AboutDialog::classicTimerPace(int requestedMilliseconds)
{
    constexpr qint64 TicksPerSecond = 64;
    const qint64 requested = std::max(0, requestedMilliseconds);
    const qint64 ticks = std::max<qint64>(1, (requested * TicksPerSecond + 999) / 1000);
    return static_cast<int>((ticks * 1000 + TicksPerSecond - 1) / TicksPerSecond);
}

bool AboutDialog::defaultOpenLink(const QUrl &address)
{
    return QDesktopServices::openUrl(address);
}

AboutDialog::AboutDialog(QWidget *parent, Pace timerPace)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , pace(timerPace ? std::move(timerPace) : Pace(classicTimerPace))
    , handCursor(linkCursor())
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tonnix"));
    setFixedSize(px(ClientWidthTwips), px(ClientHeightTwips));
    setFont(regularFont());

    QPalette grey = palette();
    grey.setColor(QPalette::Window, BackgroundGrey);
    setPalette(grey);
    setAutoFillBackground(true);

    // The picture is the splash window's own; a hidden splash lends it and is released when
    // this window closes.
    splash = new SplashScreen(this);
    picture = splash->picture();

    LogoButton = new QLabel(this);
    LogoButton->setObjectName(QStringLiteral("LogoButton"));
    LogoButton->setGeometry(nearestPixelRect(3240, 1560, 1095, 1215));
    LogoButton->setCursor(handCursor);
    LogoButton->installEventFilter(this);

    // lblInfo lies exactly under the credit text: it is the text's click target and carries
    // its cursor, but shows nothing of its own. A child paints over its parent here, so its
    // grey text, drawn in the very glyphs of the credits, would wipe them out; it is therefore
    // made fully transparent rather than merely background grey.
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->move(px(TextLeft), px(FirstLineTop));
    QPalette invisible = lblInfo->palette();
    QColor hidden = BackgroundGrey;
    hidden.setAlpha(0);
    invisible.setColor(QPalette::WindowText, hidden);
    invisible.setColor(QPalette::Text, hidden);
    lblInfo->setPalette(invisible);
    lblInfo->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(nearestPixelRect(3470, 3120, 975, 375));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    tmrStartForm.setTimerType(Qt::PreciseTimer);
    tmrInfo.setTimerType(Qt::PreciseTimer);
    tmrPause.setTimerType(Qt::PreciseTimer);
    connect(&tmrStartForm, &QTimer::timeout, this, &AboutDialog::tmrStartFormTick);
    connect(&tmrInfo, &QTimer::timeout, this, &AboutDialog::tmrInfoTick);
    connect(&tmrPause, &QTimer::timeout, this, &AboutDialog::tmrPauseTick);

    // A first placement from the client size; the real frame corrects it once shown.
    placedOuter = size();
    centreOnScreen();

    fillEntries();
    infoIndex = 1;
    tmrStartForm.setInterval(pace(StartMilliseconds));
    tmrStartForm.start();
}

AboutDialog::~AboutDialog()
{
    // Ends a pause that is still waiting, should the window be destroyed from inside it.
    stopAnimation();
}

void AboutDialog::fillEntries()
{
    infoLine[1] = {QStringLiteral("Tonnix"), QStringLiteral("Version 2")};
    infoLine[2] = {QStringLiteral("Designed and written by Teodric."), QString()};
    infoLine[3] = {QStringLiteral("To download and find out more about"),
                   QStringLiteral("Norvane products...")};
    infoLine[4] = {QStringLiteral("...click here to visit the Norvane web site."), QString()};
    infoLine[5] = {QStringLiteral("Alternatively, email Teodric at"), AuthorEmail + QLatin1Char('.')};
    infoLine[6] = {QStringLiteral("Click here for information about registering"),
                   QStringLiteral("Tonnix.")};

    infoLink.fill(QString());
    infoLink[4] = ProductsPageUrl;
    infoLink[6] = RegistrationInfoUrl;
}

bool AboutDialog::PauseFor(int milliseconds)
{
    if (closing)
        return false;

    Paused = FlagTrue;
    tmrPause.setInterval(pace(milliseconds));
    tmrPause.start();

    const QPointer<AboutDialog> alive(this);
    QEventLoop loop;
    const QPointer<QEventLoop> outer = std::exchange(pauseLoop, &loop);
    while (alive && Paused != FlagFalse && !closing)
        loop.exec();
    if (!alive)
        return false;

    pauseLoop = outer;
    tmrPause.stop();
    // A pause begun inside this one shares the flag, which is now clear; let the outer one see
    // that instead of waiting on a timer that no longer runs for it.
    if (outer)
        outer->quit();
    return !closing;
}

void AboutDialog::tmrPauseTick()
{
    Paused = FlagFalse;
    if (pauseLoop)
        pauseLoop->quit();
}

bool AboutDialog::FadeStep(int red, int green, int blue, bool underline)
{
    if (!PauseFor(StepMilliseconds))
        return false;

    // The new entry's lines may be shorter than the ones they replace; both areas are redrawn.
    QRect dirty = creditRect();
    textColour = QColor(red, green, blue);
    textUnderline = underline;
    shownLines = infoLine[infoIndex];
    textDrawn = true;
    repaint(dirty | creditRect());
    Q_EMIT fadeStepped(textColour, underline);
    return !closing;
}

bool AboutDialog::FadeIn()
{
    if (closing)
        return false;
    if (!infoLink[infoIndex].isEmpty()) {
        for (int blue = 192; blue <= 255; ++blue) {
            const int level = linkLevel(blue);
            if (!FadeStep(level, level, blue, true))
                return false;
        }
    } else {
        for (int level = 192; level >= 0; level -= 2) {
            if (!FadeStep(level, level, level, false))
                return false;
        }
    }
    return true;
}

bool AboutDialog::FadeOut()
{
    if (closing)
        return false;
    if (!infoLink[infoIndex].isEmpty()) {
        for (int blue = 255; blue >= 192; --blue) {
            const int level = linkLevel(blue);
            if (!FadeStep(level, level, blue, true))
                return false;
        }
    } else {
        for (int level = 0; level <= 192; level += 2) {
            if (!FadeStep(level, level, level, false))
                return false;
        }
    }
    return true;
}

bool AboutDialog::ShowEntry()
{
    if (closing)
        return false;

    // The design joins the two lines with a carriage return; a label breaks lines at a line feed.
    lblInfo->setText(infoLine[infoIndex][0] + QLatin1Char('\n') + infoLine[infoIndex][1]);
    const bool linked = !infoLink[infoIndex].isEmpty();
    QFont labelFont = lblInfo->font();
    labelFont.setUnderline(linked);
    lblInfo->setFont(labelFont);
    lblInfo->adjustSize();
    if (linked)
        lblInfo->setCursor(handCursor);
    else
        lblInfo->setCursor(Qt::ArrowCursor);

    return FadeIn();
}

void AboutDialog::tmrStartFormTick()
{
    tmrStartForm.stop();
    if (!ShowEntry())
        return;
    tmrInfo.setInterval(pace(HoldMilliseconds));
    tmrInfo.start();
}

void AboutDialog::tmrInfoTick()
{
    tmrInfo.stop();
    if (!FadeOut())
        return;
    if (!PauseFor(BetweenEntriesMilliseconds))
        return;
    ++infoIndex;
    if (infoIndex == EntryCount + 1)
        infoIndex = 1;
    if (!ShowEntry())
        return;
    tmrInfo.start();
}

void AboutDialog::OpenLink(const QString &address)
{
    if (openLink)
        openLink(QUrl(address));
}

void AboutDialog::lblInfoClick()
{
    // The entry moves on only after its fade-out, so a click while it fades out still opens it.
    if (!infoLink[infoIndex].isEmpty())
        OpenLink(infoLink[infoIndex]);
}

void AboutDialog::LogoButtonClick()
{
    OpenLink(ProductsPageUrl);
}

QRect AboutDialog::creditRect() const
{
    QFont textFont = font();
    textFont.setUnderline(true);
    const QFontMetrics metrics(textFont);
    int widest = 0;
    for (const QString &line : shownLines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int left = px(TextLeft);
    const int top = px(FirstLineTop);
    const int bottom = px(SecondLineTop) + metrics.height() + metrics.lineWidth();
    // A little room on the right for glyphs that reach past their advance.
    const int right = std::min(width(), left + widest + metrics.averageCharWidth());
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void AboutDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);

    painter.setPen(EtchShadow);
    painter.drawLine(0, px(EtchTop), px(EtchRight), px(EtchTop));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, px(EtchBottom), px(EtchRight), px(EtchBottom));

    if (!textDrawn)
        return;
    QFont textFont = font();
    textFont.setUnderline(textUnderline);
    painter.setFont(textFont);
    painter.setPen(textColour);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics(textFont);
    // The places are the top-left corners of the lines; drawText takes the baseline.
    const int tops[2] = {px(FirstLineTop), px(SecondLineTop)};
    for (int line = 0; line < 2; ++line) {
        if (!shownLines[line].isEmpty())
            painter.drawText(QPoint(px(TextLeft), tops[line] + metrics.ascent()), shownLines[line]);
    }
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == lblInfo || watched == LogoButton) && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *label = static_cast<QWidget *>(watched);
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            if (watched == lblInfo)
                lblInfoClick();
            else
                LogoButtonClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::stopAnimation()
{
    closing = true;
    tmrStartForm.stop();
    tmrInfo.stop();
    tmrPause.stop();
    if (pauseLoop)
        pauseLoop->quit();
    // The borrowed picture is released with the splash window that lent it.
    if (splash)
        splash->close();
}

void AboutDialog::done(int result)
{
    // The pause's nested loop must end before exec() can return; the fade that waited in it then
    // sees the window closing and unwinds without drawing.
    stopAnimation();
    QDialog::done(result);
}

void AboutDialog::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // A window closed before it was ever shown does not pass through done().
    if (event->isAccepted())
        stopAnimation();
}

void AboutDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Hiding ends exec() just as closing does; a minimised window only pauses the picture.
    if (!event->spontaneous())
        stopAnimation();
}

bool AboutDialog::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        centreOnScreen();
        QTimer::singleShot(0, this, &AboutDialog::correctPlacement);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The window manager's frame arrives after the window is shown; look once events settle.
        if (isVisible())
            QTimer::singleShot(0, this, &AboutDialog::correctPlacement);
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void AboutDialog::centreOnScreen()
{
    QScreen *target = parentWidget() ? parentWidget()->screen() : screen();
    if (!target)
        return;
    const QRect area = target->geometry();
    const QSize outer = isVisible() ? frameGeometry().size() : placedOuter;
    placedOuter = outer;
    move(centreOnScreenPosition(area, outer));
}

void AboutDialog::correctPlacement()
{
    // Only a change of the outer size moves the window, so a player dragging it is never fought.
    if (!isVisible() || frameGeometry().size() == placedOuter)
        return;
    centreOnScreen();
}

} // namespace tonnix
