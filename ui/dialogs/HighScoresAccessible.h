#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;

namespace tonnix {

// Holds the table window's name and score labels and presents them to screen readers as one
// table of ten places by name and score. It draws nothing and lets the mouse through, so the
// window looks and behaves exactly as if the labels sat on it directly; lying at the window's
// corner at full size, it leaves the labels' positions unchanged.
class HighScoresTableArea : public QWidget {
    Q_OBJECT

public:
    static constexpr int Rows = 10;
    static constexpr int Columns = 2;

    explicit HighScoresTableArea(QWidget *window);

    // The labels must be children of this area, so that screen readers meet them only as cells.
    void setRow(int row, QLabel *name, QLabel *score);

    // The label shown in a cell (column 0 the name, column 1 the score), or null.
    QLabel *cellLabel(int row, int column) const;

    static QString columnTitle(int column);
    static QString placeTitle(int row);

private:
    std::array<std::array<QPointer<QLabel>, Columns>, Rows> labels{};
};

} // namespace tonnix
