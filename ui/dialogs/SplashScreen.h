#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace tonnix {

// The start-up picture, shown without a title bar for one second. The About window also
// borrows its picture from a hidden instance.
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int ClientWidthTwips = 4500;
    static constexpr int ClientHeightTwips = 3000;

    explicit SplashScreen(QWidget *parent = nullptr);

    const QPixmap &picture() const { return splashPicture; }

    // Fires once, a second after it is enabled; the shell loads the main window on it.
    QTimer tmrEndSplash;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap splashPicture;
};

} // namespace tonnix
