#include "ui/dialogs/SplashScreen.h"

#include "ui/Twips.h"

#include <QIcon>
#include <QPainter>
#include <QTimer>

namespace tonnix {

QPixmap splashPicture()
{
    // Through QIcon, which takes splash@2x.png on a screen of device-pixel ratio 2; a plain
    // QPixmap would always load the 1x picture and leave Qt to enlarge it.
    return QIcon(QStringLiteral(":/pictures/splash.png"))
        .pixmap(twipsSize(SplashScreen::ClientWidthTwips, SplashScreen::ClientHeightTwips));
}

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , picture(splashPicture())
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixels(ClientWidthTwips), twipsToPixels(ClientHeightTwips));
    endTimer = new QTimer(this);
    endTimer->setObjectName(QStringLiteral("tmrEndSplash"));
    endTimer->setTimerType(Qt::PreciseTimer);
    endTimer->setInterval(1000);
    endTimer->setSingleShot(true);
    connect(endTimer, &QTimer::timeout, this, &SplashScreen::finished);
}

void SplashScreen::start()
{
    endTimer->start();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

} // namespace tonnix
