#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;

namespace tonnix {

// Holds the table window's name and score labels and presents them to screen readers as one
// table of ten places by name and score. It lets the mouse through, so the window behaves exactly
// as if the labels sat on it directly; lying at the window's corner at full size, it leaves the
// labels' positions unchanged. Tab reaches it, and the arrow keys then go from place to place,
// the place in hand ringed, so that a screen reader reads each row with its headers.
class HighScoresTableArea : public QWidget {
    Q_OBJECT

public:
    static constexpr int Rows = 10;
    // The labels' columns, name and score.
    static constexpr int Columns = 2;
    // The columns screen readers meet: the place, then the labels' two. A screen reader reads a
    // row of a table as its cells, so the place is a cell of its own.
    static constexpr int TableColumns = 3;

    explicit HighScoresTableArea(QWidget *window);

    // The labels must be children of this area, so that screen readers meet them only as cells.
    void setRow(int row, QLabel *name, QLabel *score);

    // The label shown in a cell (column 0 the name, column 1 the score), or null.
    QLabel *cellLabel(int row, int column) const;

    // The headers of the table's columns: "Place", "Name", "Score".
    static QString columnTitle(int tableColumn);
    static QString placeTitle(int row);

    // The place the keyboard is at, 0 to 9.
    int currentRow() const { return current; }
    void setCurrentRow(int row);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect rowRect(int row) const;
    void tellScreenReadersTheRow();

    int current = 0;
    std::array<std::array<QPointer<QLabel>, Columns>, Rows> labels{};
};

} // namespace tonnix
