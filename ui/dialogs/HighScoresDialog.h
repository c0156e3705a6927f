#pragma once

#include "core/game/PressTime.h"

#include <QDialog>
#include <QPixmap>

#include <array>

class QLabel;
class QPushButton;

namespace tonnix {

class HighScoreTable;

// The ten best games over the high-score picture. The labels are filled from the table when the
// window is made, so create it anew each time it is shown. The title names the table's time per
// press, where it is not the standard one.
class HighScoresDialog : public QDialog {
    Q_OBJECT

public:
    HighScoresDialog(const HighScoreTable &table, QWidget *parent);

    static constexpr int Rows = 10;

    // The window's title for the table of `time`.
    static QString titleFor(PressTime time);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap background;
    std::array<QLabel *, Rows> nameLabels{};
    std::array<QLabel *, Rows> scoreLabels{};
    QPushButton *okButton = nullptr;
};

} // namespace tonnix
