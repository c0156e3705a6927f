#include "ui/dialogs/SplashScreen.h"

#include "ui/Twips.h"

#include <QPainter>

namespace tonnix {

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , splashPicture(QStringLiteral(":/pictures/splash.png"))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixels(ClientWidthTwips), twipsToPixels(ClientHeightTwips));
    tmrEndSplash.setInterval(1000);
    tmrEndSplash.setSingleShot(true);
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, splashPicture);
}

} // namespace tonnix
