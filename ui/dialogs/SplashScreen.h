#pragma once

#include <QPixmap>
#include <QWidget>

class QTimer;

namespace tonnix {

// The start-up picture (objectName "frmSplash"), shown without a title bar for one second. The
// About window also borrows its picture from a hidden instance, whose timer never starts.
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int ClientWidthTwips = 4500;
    static constexpr int ClientHeightTwips = 3000;

    explicit SplashScreen(QWidget *parent = nullptr);

    const QPixmap &picture() const { return splashPicture; }

    // Starts the second the splash stays up; finished() follows once, when it is over.
    void start();

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap splashPicture;
    QTimer *endTimer = nullptr; // "tmrEndSplash"
};

} // namespace tonnix
