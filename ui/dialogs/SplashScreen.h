#pragma once

#include <QPixmap>
#include <QWidget>

class QTimer;

namespace tonnix {

// The start-up picture at the screen's device-pixel ratio; the About window shows it too.
QPixmap splashPicture();

// The start-up picture (objectName "frmSplash"), shown without a title bar for one second.
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int ClientWidthTwips = 4500;
    static constexpr int ClientHeightTwips = 3000;

    explicit SplashScreen(QWidget *parent = nullptr);

    // Starts the second the splash stays up; finished() follows once, when it is over.
    void start();

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap picture;
    QTimer *endTimer = nullptr; // "tmrEndSplash"
};

} // namespace tonnix
