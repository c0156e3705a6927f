#include "ui/dialogs/AboutDialog.h"

#include "ui/DialogStyle.h"
#include "ui/LinkCursor.h"
#include "ui/Twips.h"
#include "ui/WindowPlacement.h"
#include "ui/dialogs/SplashScreen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace tonnix {

namespace {

// The window's places are given in twips; each coordinate falls on the nearest pixel, so that
// the two rows of the etched line (3000 and 3010 twips) land on neighbouring pixel rows.
constexpr int ClientWidthTwips = 4500;
constexpr int ClientHeightTwips = 3555;

const QColor BackgroundGrey(CreditBackground.red, CreditBackground.green, CreditBackground.blue);
const QColor EtchShadow(128, 128, 128);

constexpr int TextLeft = 90;
constexpr int OkLeft = 3470;
constexpr int FirstLineTop = 3090;
constexpr int SecondLineTop = 3290;
constexpr int EtchTop = 3000;
constexpr int EtchBottom = 3010;
// The etched line reaches past the right edge of the client area.
constexpr int EtchRight = 4560;

void openInBrowser(const QUrl &address)
{
    QDesktopServices::openUrl(address);
}

// A credit line in the player's language. The missing second line of a one-line credit stays
// empty rather than being looked up; the game's name and the address come back as they are.
QString shownLine(QLatin1String line)
{
    if (line.isEmpty())
        return {};
    return QCoreApplication::translate("Credits", QByteArray(line.data(), line.size()).constData());
}

// The window's font, in a smaller size where a wider face would run a credit line into the OK
// button. One size for every credit, so that the text keeps its size from entry to entry.
QFont creditsFont()
{
    QFont font = regularFont();
    for (int number = 1; number <= CreditEntryCount; ++number) {
        for (const QLatin1String line :
             {creditEntry(number).firstLine, creditEntry(number).secondLine})
            font = fontFitting(font, shownLine(line),
                               twipsToNearestPixel(OkLeft) - twipsToNearestPixel(TextLeft));
    }
    return font;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent, Pace timerPace)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , pace(timerPace ? std::move(timerPace) : Pace(creditTimerPace))
    , linkOpener(openInBrowser)
    , handCursor(linkCursor())
    , picture(splashPicture())
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Tonnix"));
    setFixedSize(twipsToNearestPixel(ClientWidthTwips), twipsToNearestPixel(ClientHeightTwips));
    setFont(creditsFont());

    QPalette grey = palette();
    grey.setColor(QPalette::Window, BackgroundGrey);
    setPalette(grey);
    setAutoFillBackground(true);

    logoButton = new QLabel(this);
    logoButton->setObjectName(QStringLiteral("LogoButton"));
    logoButton->setGeometry(twipsToNearestPixelRect(3240, 1560, 1095, 1215));
    logoButton->setCursor(handCursor);
    logoButton->installEventFilter(this);

    // The info label lies exactly under the credit text: it is the text's click target and
    // carries its cursor, but shows nothing of its own. A child paints over its parent here, so
    // its grey text, drawn in the very glyphs of the credits, would wipe them out; it is
    // therefore made fully transparent rather than merely background grey.
    infoLabel = new QLabel(this);
    infoLabel->setObjectName(QStringLiteral("lblInfo"));
    infoLabel->setTextFormat(Qt::PlainText);
    infoLabel->move(twipsToNearestPixel(TextLeft), twipsToNearestPixel(FirstLineTop));
    QPalette invisible = infoLabel->palette();
    QColor hidden = BackgroundGrey;
    hidden.setAlpha(0);
    invisible.setColor(QPalette::WindowText, hidden);
    invisible.setColor(QPalette::Text, hidden);
    infoLabel->setPalette(invisible);
    infoLabel->installEventFilter(this);

    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setGeometry(twipsToNearestPixelRect(OkLeft, 3120, 975, 375));
    setFittingFont(*okButton, regularFont());
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    stepTimer = new QTimer(this);
    stepTimer->setObjectName(QStringLiteral("tmrInfo"));
    stepTimer->setTimerType(Qt::PreciseTimer);
    stepTimer->setSingleShot(true);
    connect(stepTimer, &QTimer::timeout, this, &AboutDialog::showNextStep);

    // Unlike the end and table windows, About is centred on the screen, not over the board.
    centreOnScreen(*this);

    // The first entry goes up shortly after the window is created.
    waitForPendingStep();
}

void AboutDialog::setLinkOpener(LinkOpener opener)
{
    linkOpener = std::move(opener);
}

void AboutDialog::waitForPendingStep()
{
    stepTimer->start(pace(cycle.current().waitMilliseconds));
}

void AboutDialog::showNextStep()
{
    // The wait for the next step starts before this one is carried out, so that whoever watches
    // the step and closes the window stops that wait with it.
    const CreditStep step = cycle.current();
    cycle.advance();
    waitForPendingStep();
    switch (step.kind) {
    case CreditStep::Kind::ShowEntry: putUpEntry(step.entry); break;
    case CreditStep::Kind::FadeIn:
    case CreditStep::Kind::FadeOut: drawCredit(step.fade); break;
    case CreditStep::Kind::Hold: break;
    }
}

void AboutDialog::putUpEntry(int entry)
{
    shownEntry = entry;
    const CreditEntry &credit = creditEntry(entry);

    // A label breaks its lines at a line feed.
    infoLabel->setText(shownLine(credit.firstLine) + QLatin1Char('\n')
                       + shownLine(credit.secondLine));
    QFont labelFont = infoLabel->font();
    labelFont.setUnderline(credit.linked());
    infoLabel->setFont(labelFont);
    infoLabel->adjustSize();
    if (credit.linked())
        infoLabel->setCursor(handCursor);
    else
        infoLabel->setCursor(Qt::ArrowCursor);
}

void AboutDialog::drawCredit(const FadeColour &fade)
{
    // The new entry's lines may be shorter than the ones they replace; both areas are redrawn.
    const QRect dirty = creditRect();
    const CreditEntry &credit = creditEntry(shownEntry);
    shownLines = {shownLine(credit.firstLine), shownLine(credit.secondLine)};
    textColour = QColor(fade.colour.red, fade.colour.green, fade.colour.blue);
    textUnderline = fade.underline;
    textDrawn = true;
    repaint(dirty | creditRect());
    Q_EMIT fadeStepped(textColour, textUnderline);
}

void AboutDialog::openLink(const QString &address)
{
    if (linkOpener)
        linkOpener(QUrl(address));
}

void AboutDialog::openShownEntrysLink()
{
    const CreditEntry &credit = creditEntry(shownEntry);
    if (credit.linked())
        openLink(credit.link);
}

QRect AboutDialog::creditRect() const
{
    QFont textFont = font();
    textFont.setUnderline(true);
    const QFontMetrics metrics(textFont);
    int widest = 0;
    for (const QString &line : shownLines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int left = twipsToNearestPixel(TextLeft);
    const int top = twipsToNearestPixel(FirstLineTop);
    const int bottom = twipsToNearestPixel(SecondLineTop) + metrics.height() + metrics.lineWidth();
    // A little room on the right for glyphs that reach past their advance.
    const int right = std::min(width(), left + widest + metrics.averageCharWidth());
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void AboutDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);

    painter.setPen(EtchShadow);
    painter.drawLine(0, twipsToNearestPixel(EtchTop), twipsToNearestPixel(EtchRight),
                     twipsToNearestPixel(EtchTop));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, twipsToNearestPixel(EtchBottom), twipsToNearestPixel(EtchRight),
                     twipsToNearestPixel(EtchBottom));

    if (!textDrawn)
        return;
    QFont textFont = font();
    textFont.setUnderline(textUnderline);
    painter.setFont(textFont);
    painter.setPen(textColour);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics(textFont);
    // The places are the top-left corners of the lines; drawText takes the baseline.
    const int tops[2] = {twipsToNearestPixel(FirstLineTop), twipsToNearestPixel(SecondLineTop)};
    for (int line = 0; line < 2; ++line) {
        if (!shownLines[line].isEmpty())
            painter.drawText(QPoint(twipsToNearestPixel(TextLeft), tops[line] + metrics.ascent()),
                             shownLines[line]);
    }
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == infoLabel || watched == logoButton)
        && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *label = static_cast<QWidget *>(watched);
        if (mouse->button() == Qt::LeftButton
            && label->rect().contains(mouse->position().toPoint())) {
            if (watched == infoLabel)
                openShownEntrysLink();
            else
                openLink(ProductsPageUrl);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::done(int result)
{
    // Whatever ends the window ends the credits with it: no step is drawn after this, and
    // nothing starts the timer again.
    stepTimer->stop();
    QDialog::done(result);
}

} // namespace tonnix
