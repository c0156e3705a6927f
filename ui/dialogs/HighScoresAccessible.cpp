#include "ui/dialogs/HighScoresAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace tonnix {

namespace {

enum class CellKind { ColumnHeader, RowHeader, Data };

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
        switch (kind) {
        case CellKind::ColumnHeader: return HighScoresTableArea::columnTitle(column);
        case CellKind::RowHeader: return HighScoresTableArea::placeTitle(row);
        case CellKind::Data:
            if (const QLabel *shown = label())
                return shown->text();
            return {};
        }
        return {};
    }

    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override { return screenRect(label()); }

    QAccessible::Role role() const override
    {
        switch (kind) {
        case CellKind::ColumnHeader: return QAccessible::ColumnHeader;
        case CellKind::RowHeader: return QAccessible::RowHeader;
        case CellKind::Data: return QAccessible::Cell;
        }
        return QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = tableInterface->state().invisible;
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

    QList<QAccessibleInterface *> rowHeaderCells() const override
    {
        return {tableInterface->child(HighScoresTableArea::Columns
                                      + row * (HighScoresTableArea::Columns + 1))};
    }

    int columnIndex() const override { return column; }
    int rowIndex() const override { return row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return tableInterface; }

private:
    QLabel *label() const
    {
        if (kind != CellKind::Data)
            return nullptr;
        const auto *area = qobject_cast<const HighScoresTableArea *>(tableInterface->object());
        return area ? area->cellLabel(row, column) : nullptr;
    }

    QAccessibleInterface *tableInterface;
    CellKind kind;
    int row;
    int column;
};

// The area as a table: the column headers come first among its children, then each row as its
// place followed by its name and score, the order a screen reader walks them in.
class HighScoresTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    static constexpr int Rows = HighScoresTableArea::Rows;
    static constexpr int Columns = HighScoresTableArea::Columns;
    static constexpr int Children = Columns + Rows * (Columns + 1);

    explicit HighScoresTableAccessible(HighScoresTableArea *area)
        : QAccessibleWidget(area, QAccessible::Table)
    {
        for (int i = 0; i < Children; ++i) {
            CellKind kind = CellKind::ColumnHeader;
            int row = -1, column = i;
            if (i >= Columns) {
                row = (i - Columns) / (Columns + 1);
                const int place = (i - Columns) % (Columns + 1);
                kind = place == 0 ? CellKind::RowHeader : CellKind::Data;
                column = place - 1;
            }
            childIds[i] = QAccessible::registerAccessibleInterface(
                new HighScoresCellAccessible(this, kind, row, column));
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
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                QAccessibleInterface *cell = cellAt(row, column);
                if (cell && cell->rect().contains(x, y))
                    return cell;
            }
        }
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override { return nullptr; }

    // The area spans the whole window so the labels keep their places; the table itself is only
    // where its cells are.
    QRect rect() const override
    {
        QRect united;
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column)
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
        return child(Columns + row * (Columns + 1) + 1 + column);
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

QString HighScoresTableArea::columnTitle(int column)
{
    switch (column) {
    case 0: return tr("Name");
    case 1: return tr("Score");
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
