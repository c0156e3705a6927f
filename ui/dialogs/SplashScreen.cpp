#include "ui/dialogs/SplashScreen.h"

#include "ui/Twips.h"

#include <QIcon>
#include <QPainter>
#include <QTimer>

namespace tonnix {

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    // Through QIcon, which takes splash@2x.png on a screen of device-pixel ratio 2; a plain
    // QPixmap would always load the 1x picture and leave Qt to enlarge it.
    , splashPicture(
          QIcon(QStringLiteral(":/pictures/splash.png"))
              .pixmap(QSize(twipsToPixels(ClientWidthTwips), twipsToPixels(ClientHeightTwips))))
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
    painter.drawPixmap(0, 0, splashPicture);
}

} // namespace tonnix
