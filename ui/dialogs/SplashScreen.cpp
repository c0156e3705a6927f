#include "ui/dialogs/SplashScreen.h"

#include "ui/Twips.h"

#include <QPainter>
#include <QTimer>

namespace tonnix {

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , splashPicture(QStringLiteral(":/pictures/splash.png"))
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixels(ClientWidthTwips), twipsToPixels(ClientHeightTwips));
    endTimer = new QTimer(this);
    endTimer->setObjectName(QStringLiteral("tmrEndSplash"));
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
