#include "ui/dialogs/HighScoresAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace tonnix {

namespace {

enum class CellKind { ColumnHeader, Data };

constexpr int TableColumns = HighScoresTableArea::TableColumns;
// The column of the place, which no label shows, and the first of the labels' columns.
constexpr int PlaceColumn = 0;
constexpr int FirstLabelColumn = 1;

// A cell's index among the table's children: the column headers, then each row's cells.
constexpr int childIndex(int row, int column)
{
    return TableColumns + row * TableColumns + column;
}

QRect screenRect(const QWidget *widget)
{
    if (!widget)
        return {};
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// One cell or header of the table. Cells have no object of their own, so the table's interface
// owns them: it registers them when it is made and removes them when it goes, which happens when
// the window is destroyed.
class HighScoresCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    HighScoresCellAccessible(QAccessibleInterface *table, CellKind kind, int row, int column)
        : tableInterface(table)
        , kind(kind)
        , row(row)
        , column(column)
    {
    }

    bool isValid() const override { return tableInterface->isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return tableInterface->window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return tableInterface; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return {};
        if (kind == CellKind::ColumnHeader)
            return HighScoresTableArea::columnTitle(column);
        if (column == PlaceColumn)
            return HighScoresTableArea::placeTitle(row);
        if (const QLabel *shown = label())
            return shown->text();
        return {};
    }

    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (kind == CellKind::Data && column == PlaceColumn) {
            // The place is not shown: a line at the left edge of its row's name.
            const QRect name = screenRect(rowLabel(0));
            return QRect(name.topLeft(), QSize(name.isEmpty() ? 0 : 1, name.height()));
        }
        return screenRect(label());
    }

    QAccessible::Role role() const override
    {
        return kind == CellKind::ColumnHeader ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = tableInterface->state().invisible;
        if (kind == CellKind::Data) {
            // The keyboard goes from place to place: a row's name cell stands for its row.
            s.focusable = column == FirstLabelColumn;
            const auto *area = qobject_cast<const HighScoresTableArea *>(tableInterface->object());
            s.focused = s.focusable && area && area->hasFocus() && area->currentRow() == row;
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface && kind == CellKind::Data)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }

    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        return {tableInterface->child(column)};
    }

    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }

    int columnIndex() const override { return column; }
    int rowIndex() const override { return row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return tableInterface; }

private:
    QLabel *label() const
    {
        if (kind != CellKind::Data || column < FirstLabelColumn)
            return nullptr;
        return rowLabel(column - FirstLabelColumn);
    }

    QLabel *rowLabel(int labelColumn) const
    {
        const auto *area = qobject_cast<const HighScoresTableArea *>(tableInterface->object());
        return area ? area->cellLabel(row, labelColumn) : nullptr;
    }

    QAccessibleInterface *tableInterface;
    CellKind kind;
    int row;
    int column;
};

// The area as a table: the column headers come first among its children, then each row as its
// place, name and score, the order a screen reader walks them in.
class HighScoresTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    static constexpr int Rows = HighScoresTableArea::Rows;
    static constexpr int Columns = TableColumns;
    static constexpr int Children = childIndex(Rows, 0);

    explicit HighScoresTableAccessible(HighScoresTableArea *area)
        : QAccessibleWidget(area, QAccessible::Table)
    {
        for (int i = 0; i < Children; ++i) {
            const bool header = i < Columns;
            const int row = header ? -1 : (i - Columns) / Columns;
            const int column = header ? i : (i - Columns) % Columns;
            childIds[i] = QAccessible::registerAccessibleInterface(new HighScoresCellAccessible(
                this, header ? CellKind::ColumnHeader : CellKind::Data, row, column));
        }
    }

    ~HighScoresTableAccessible() override
    {
        for (const QAccessible::Id id : childIds)
            QAccessible::deleteAccessibleInterface(id);
    }

    HighScoresTableAccessible(const HighScoresTableAccessible &) = delete;
    HighScoresTableAccessible &operator=(const HighScoresTableAccessible &) = delete;

    int childCount() const override { return Children; }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= Children)
            return nullptr;
        return QAccessible::accessibleInterface(childIds[index]);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < Children; ++i) {
            if (QAccessible::accessibleInterface(childIds[i]) == child)
                return i;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The shown cells; the place has only a line at the left of its name.
        for (int row = 0; row < Rows; ++row) {
            for (int column = FirstLabelColumn; column < Columns; ++column) {
                QAccessibleInterface *cell = cellAt(row, column);
                if (cell && cell->rect().contains(x, y))
                    return cell;
            }
        }
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        if (!area() || !area()->hasFocus())
            return nullptr;
        return cellAt(area()->currentRow(), FirstLabelColumn);
    }

    // The area spans the whole window so the labels keep their places; the table itself is only
    // where its cells are.
    QRect rect() const override
    {
        QRect united;
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < HighScoresTableArea::Columns; ++column)
                united |= screenRect(area() ? area()->cellLabel(row, column) : nullptr);
        }
        return united;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || row >= Rows || column < 0 || column >= Columns)
            return nullptr;
        return child(childIndex(row, column));
    }

    QString columnDescription(int column) const override
    {
        return HighScoresTableArea::columnTitle(column);
    }

    QString rowDescription(int row) const override { return HighScoresTableArea::placeTitle(row); }
    int columnCount() const override { return Columns; }
    int rowCount() const override { return Rows; }

    // Nothing in the table can be selected.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    const HighScoresTableArea *area() const
    {
        return qobject_cast<const HighScoresTableArea *>(object());
    }

    std::array<QAccessible::Id, Children> childIds{};
};

QAccessibleInterface *highScoresAccessibleFactory(const QString &, QObject *object)
{
    if (auto *area = qobject_cast<HighScoresTableArea *>(object))
        return new HighScoresTableAccessible(area);
    return nullptr;
}

} // namespace

HighScoresTableArea::HighScoresTableArea(QWidget *window)
    : QWidget(nullptr)
{
    // Qt may make and keep an object's interface as soon as the object is announced to a running
    // screen reader, so the factory must be in place, and this object fully made, before it
    // joins the window.
    QAccessible::installFactory(&highScoresAccessibleFactory);
    setObjectName(QStringLiteral("HighScoresTable"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
    setParent(window);
    setGeometry(QRect(QPoint(0, 0), window->size()));
    setAccessibleName(window->windowTitle());
}

void HighScoresTableArea::setRow(int row, QLabel *name, QLabel *score)
{
    Q_ASSERT(row >= 0 && row < Rows);
    Q_ASSERT(name->parentWidget() == this && score->parentWidget() == this);
    labels[row] = {name, score};
}

QLabel *HighScoresTableArea::cellLabel(int row, int column) const
{
    if (row < 0 || row >= Rows || column < 0 || column >= Columns)
        return nullptr;
    return labels[row][column];
}

void HighScoresTableArea::setCurrentRow(int row)
{
    row = std::clamp(row, 0, Rows - 1);
    if (row == current)
        return;
    update(rowRect(current));
    current = row;
    update(rowRect(current));
    if (hasFocus())
        tellScreenReadersTheRow();
}

void HighScoresTableArea::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update(rowRect(current));
    // Qt tells screen readers that the table took the focus once this handler has returned; the
    // row comes after that, so that the row is what they read.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus())
                tellScreenReadersTheRow();
        },
        Qt::QueuedConnection);
}

void HighScoresTableArea::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update(rowRect(current));
}

void HighScoresTableArea::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up: setCurrentRow(current - 1); break;
    case Qt::Key_Down: setCurrentRow(current + 1); break;
    case Qt::Key_Home:
    case Qt::Key_PageUp: setCurrentRow(0); break;
    case Qt::Key_End:
    case Qt::Key_PageDown: setCurrentRow(Rows - 1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void HighScoresTableArea::paintEvent(QPaintEvent *)
{
    // The ring round the place in hand, in white on the dark picture, only while the keyboard
    // is in the table.
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen pen(Qt::white, 1, Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rowRect(current).adjusted(0, 0, -1, -1));
}

QRect HighScoresTableArea::rowRect(int row) const
{
    QRect united;
    for (int column = 0; column < Columns; ++column) {
        if (const QLabel *label = cellLabel(row, column))
            united |= label->geometry();
    }
    return united;
}

void HighScoresTableArea::tellScreenReadersTheRow()
{
    // As a table view tells its current cell: the focus event names the cell by its index among
    // the table's children.
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(childIndex(current, FirstLabelColumn));
    QAccessible::updateAccessibility(&focus);
}

QString HighScoresTableArea::columnTitle(int tableColumn)
{
    switch (tableColumn) {
    //: The header of the column of places in the high-score table: 1 to 10.
    case PlaceColumn: return tr("Place");
    case FirstLabelColumn: return tr("Name");
    case FirstLabelColumn + 1: return tr("Score");
    default: return {};
    }
}

QString HighScoresTableArea::placeTitle(int row)
{
    if (row < 0 || row >= Rows)
        return {};
    return QString::number(row + 1);
}

} // namespace tonnix
