/*
 * Checks the high-score window as a screen reader sees it. The window must expose a single
 * accessible table of 10 places by place, name and score. Its name and score cells read and cover
 * the labels that show them, and the tree is read once in place order. Tab and arrow keys must
 * move through the table's name cells, and no interface may outlive the window. sampleTable gives
 * the shared fixture: filled places, a named entry with score 0, an unnamed entry with a score,
 * and never-set places. accessibleTable finds the table, shownLabel finds the matching visible
 * label by object name, and collectTexts gathers every name in the tree.
 */
#include "core/scores/HighScoreTable.h"
#include "ui/dialogs/HighScoresDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tonnix;

namespace {

// Only places 0, 1, 2, 3 and 9 are set; places 4 to 8 are never filled, and the data rows use
// place 5 for that case.
HighScoreTable sampleTable()
{
    HighScoreTable table;
    table.setEntry(0, QStringLiteral("Bob"), 15);
    table.setEntry(1, QStringLiteral("Ann"), 12);
    table.setEntry(2, QStringLiteral("Ghost"), 0); // a name with score 0 is an empty entry
    // An empty name with a score shows a blank name beside "7".
    table.setEntry(3, QString(), 7);
    table.setEntry(9, QStringLiteral("Zed"), 1);
    return table;
}

// The table as a screen reader finds it: the dialog's child with the table role.
QAccessibleInterface *accessibleTable(QWidget &form)
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    // queryAccessibleInterface can return null; the caller's QVERIFY then fails.
    if (!window)
        return nullptr;
    QAccessibleInterface *found = nullptr;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        if (child && child->role() == QAccessible::Table) {
            if (found)
                return nullptr; // one table, not several
            found = child;
        }
    }
    return found;
}

QLabel *shownLabel(const QWidget &form, int row, int column)
{
    // Column 0 is the name label "Name2_<row>" and any other column is the score label
    // "Score_<row>". The accessible columns are shifted by one for the place, so cell column c
    // maps to label column c - 1.
    return form.findChild<QLabel *>(
        (column == 0 ? QStringLiteral("Name2_%1") : QStringLiteral("Score_%1")).arg(row));
}

// Every text a screen reader can reach from the window, walking the whole tree.
void collectTexts(QAccessibleInterface *iface, QStringList &texts, int depth = 0)
{
    // A failing QVERIFY returns only from this helper, so the caller checks currentTestFailed
    // afterwards. The depth limit stops a looping tree from recursing forever.
    QVERIFY(depth < 20);
    texts << iface->text(QAccessible::Name);
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        QVERIFY(child);
        // Every child must name the node it was reached from as its parent, or a reader walking up
        // would get lost.
        QCOMPARE(child->parent(), iface);
        collectTexts(child, texts, depth + 1);
    }
}

} // namespace

class HighScoresAccessibleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theWindowHoldsOneTableOfTenPlacesByNameAndScore()
    {
        const HighScoreTable table = sampleTable();
        HighScoresDialog form(table, nullptr);
        QAccessibleInterface *iface = accessibleTable(form);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Table);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("High Scores"));
        QAccessibleTableInterface *grid = iface->tableInterface();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 10);
        // There are three columns although each row has only two labels: the place column has no
        // label of its own.
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(grid->columnDescription(0), QStringLiteral("Place"));
        QCOMPARE(grid->columnDescription(1), QStringLiteral("Name"));
        QCOMPARE(grid->columnDescription(2), QStringLiteral("Score"));
        // Cells outside the 10 by 3 grid, including negative indices, must come back null.
        QCOMPARE(grid->cellAt(10, 0), nullptr);
        QCOMPARE(grid->cellAt(0, 3), nullptr);
        QCOMPARE(grid->cellAt(-1, 0), nullptr);
        QCOMPARE(grid->selectedCellCount(), 0);

        const QStringList columnTitles{QStringLiteral("Place"), QStringLiteral("Name"),
                                       QStringLiteral("Score")};
        for (int row = 0; row < 10; ++row) {
            QCOMPARE(grid->rowDescription(row), QString::number(row + 1));
            // A screen reader reads a row as its cells: the place is one of them.
            QCOMPARE(grid->cellAt(row, 0)->text(QAccessible::Name), QString::number(row + 1));
            for (int column = 0; column < 3; ++column) {
                QAccessibleTableCellInterface *cell =
                    grid->cellAt(row, column)->tableCellInterface();
                QVERIFY(cell);
                const QList<QAccessibleInterface *> columnHeaders = cell->columnHeaderCells();
                QCOMPARE(columnHeaders.size(), 1);
                QCOMPARE(columnHeaders[0]->role(), QAccessible::ColumnHeader);
                QCOMPARE(columnHeaders[0]->text(QAccessible::Name), columnTitles[column]);
                // The header cells hang from the table itself, not from a row.
                QCOMPARE(columnHeaders[0]->parent(), iface);
            }
        }
    }

    void eachCellReadsWhatItsLabelShows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("score");
        QTest::newRow("first place") << 0 << "Bob"
                                     << "15";
        QTest::newRow("second place") << 1 << "Ann"
                                      << "12";
        // This is row 2, the "Ghost" entry: score 0 blanks both cells.
        QTest::newRow("named entry with score 0 is blank") << 2 << ""
                                                           << "";
        QTest::newRow("entry without a name") << 3 << ""
                                              << "7";
        QTest::newRow("never filled") << 5 << ""
                                      << "";
        QTest::newRow("last place") << 9 << "Zed"
                                    << "1";
    }

    void eachCellReadsWhatItsLabelShows()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, score);
        const HighScoreTable table = sampleTable();
        HighScoresDialog form(table, nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QAccessibleInterface *iface = accessibleTable(form);
        QVERIFY(iface);

        const QStringList expected{name, score};
        // Column 0, the place, is skipped because it has no label; expected[column - 1] pairs name
        // with 1 and score with 2.
        for (int column = 1; column < 3; ++column) {
            QAccessibleInterface *cell = iface->tableInterface()->cellAt(row, column);
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->text(QAccessible::Name), expected[column - 1]);
            QCOMPARE(cell->text(QAccessible::Name), shownLabel(form, row, column - 1)->text());
            QVERIFY(cell->state().readOnly);
            QVERIFY(!cell->state().invisible);
            QCOMPARE(cell->parent(), iface);
            QCOMPARE(cell->tableCellInterface()->table(), iface);
            QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
            QCOMPARE(cell->tableCellInterface()->columnIndex(), column);
            QCOMPARE(iface->child(iface->indexOfChild(cell)), cell);

            // The cell covers its label on the screen, so pointing at the label finds it.
            const QLabel *label = shownLabel(form, row, column - 1);
            // Cell rectangles are in screen coordinates, so the label's origin is mapped to global
            // coordinates.
            const QRect onScreen(label->mapToGlobal(QPoint(0, 0)), label->size());
            QCOMPARE(cell->rect(), onScreen);
            // childAt takes screen coordinates; hitting the centre of the label must give back
            // this cell.
            QCOMPARE(iface->childAt(onScreen.center().x(), onScreen.center().y()), cell);
            QVERIFY(iface->rect().contains(onScreen));
        }
    }

    void aScreenReaderMeetsEachEntryOnceInPlaceOrder()
    {
        const HighScoreTable table = sampleTable();
        HighScoresDialog form(table, nullptr);
        QStringList texts;
        collectTexts(QAccessible::queryAccessibleInterface(&form), texts);
        if (QTest::currentTestFailed())
            return;
        // A count of one means each text is reachable only once, not both as a label and as a
        // cell.
        for (const QString &text : {QStringLiteral("Bob"), QStringLiteral("Ann"),
                                    QStringLiteral("15"), QStringLiteral("Zed")})
            QCOMPARE(texts.count(text), 1);
        // Ghost's score is 0, so its name is not shown at all.
        QCOMPARE(texts.count(QStringLiteral("Ghost")), 0);
        QVERIFY(texts.contains(QStringLiteral("OK")));

        // Reading on from the headers: place, name, score, row after row.
        const int first = texts.indexOf(QStringLiteral("Place"));
        QVERIFY(first >= 0);
        // Nine names: the three headers, then two rows of place, name and score.
        QCOMPARE(texts.mid(first, 9),
                 QStringList({"Place", "Name", "Score", "1", "Bob", "15", "2", "Ann", "12"}));
    }

    void theTableLeavesTheWindowLookingAndRespondingAsBefore()
    {
        const HighScoreTable table = sampleTable();
        HighScoresDialog form(table, nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (int row = 0; row < 10; ++row) {
            // Rows are 40 pixels apart from y = 8, with names at x = 8 and scores at x = 232;
            // adding the table must not move the labels.
            QCOMPARE(shownLabel(form, row, 0)->mapTo(&form, QPoint(0, 0)), QPoint(8, 8 + 40 * row));
            QCOMPARE(shownLabel(form, row, 1)->mapTo(&form, QPoint(0, 0)),
                     QPoint(232, 8 + 40 * row));
            QVERIFY(shownLabel(form, row, 0)->isVisible());
        }
        auto *ok = form.findChild<QPushButton *>(QStringLiteral("OKButton"));
        // The OK button itself is under its centre, so nothing the table adds covers it and takes
        // its clicks.
        QCOMPARE(form.childAt(ok->geometry().center()), ok);
        QCOMPARE(form.focusWidget(), ok);
    }

    void tabReachesTheTableAndTheArrowsGoFromPlaceToPlace()
    {
        const HighScoreTable table = sampleTable();
        HighScoresDialog form(table, nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QAccessibleInterface *iface = accessibleTable(form);
        QVERIFY(iface);
        auto *ok = form.findChild<QPushButton *>(QStringLiteral("OKButton"));
        QCOMPARE(form.focusWidget(), ok);
        // Nothing in the table is focused while the keyboard is elsewhere.
        QCOMPARE(iface->focusChild(), nullptr);
        QVERIFY(!iface->tableInterface()->cellAt(0, 1)->state().focused);

        // The cell in hand is its row's name; its row is read with it.
        const auto focusedRow = [&]() -> int {
            // This returns -1 when no cell is focused and -2 when the focused cell is not in the
            // name column, so either case fails the comparisons.
            QAccessibleInterface *focused = iface->focusChild();
            if (!focused || !focused->state().focused)
                return -1;
            QAccessibleTableCellInterface *cell = focused->tableCellInterface();
            return cell && cell->columnIndex() == 1 ? cell->rowIndex() : -2;
        };
        QTest::keyClick(&form, Qt::Key_Tab);
        QVERIFY(!ok->hasFocus());
        QVERIFY(iface->state().focused);
        QCOMPARE(focusedRow(), 0);
        const struct {
            Qt::Key key;
            int row;
        } steps[] = {{Qt::Key_Up, 0},   {Qt::Key_Down, 1},   {Qt::Key_Down, 2}, {Qt::Key_End, 9},
                     {Qt::Key_Down, 9}, {Qt::Key_PageUp, 0}, {Qt::Key_Down, 1}};
        for (const auto &step : steps) {
            QTest::keyClick(QApplication::focusWidget(), step.key);
            QCOMPARE(focusedRow(), step.row);
            // Exactly one name cell, the current one, may report focus.
            for (int row = 0; row < 10; ++row)
                QCOMPARE(iface->tableInterface()->cellAt(row, 1)->state().focused, row == step.row);
        }
        // On to OK, and the table keeps its place for the next visit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(ok->hasFocus());
        QCOMPARE(iface->focusChild(), nullptr);
        // Tab from OK wraps back into the table, which must resume at row 1, where it was left.
        QTest::keyClick(ok, Qt::Key_Tab);
        QCOMPARE(focusedRow(), 1);
        // Enter still closes the window by its default button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!form.isVisible());
    }

    void aNewWindowReadsTheCurrentTableAndTheOldOneLeavesNothingBehind()
    {
        HighScoreTable table = sampleTable();
        auto form = std::make_unique<HighScoresDialog>(table, nullptr);
        QAccessibleInterface *iface = accessibleTable(*form);
        QVERIFY(iface);
        QCOMPARE(iface->tableInterface()->cellAt(0, 1)->text(QAccessible::Name),
                 QStringLiteral("Bob"));
        QList<QAccessible::Id> ids{QAccessible::uniqueId(iface)};
        for (int i = 0; i < iface->childCount(); ++i)
            ids << QAccessible::uniqueId(iface->child(i));
        // The table, its 3 column headers and 10 rows of 3 cells make 34 ids.
        QCOMPARE(ids.size(), 1 + 3 + 10 * 3);

        form.reset();
        // Once the window is destroyed, no id may still resolve to an interface.
        for (const QAccessible::Id id : ids)
            QCOMPARE(QAccessible::accessibleInterface(id), nullptr);

        table.setEntry(0, QStringLiteral("Cy"), 20);
        // Setting a score of 0 blanks place 1 in the new window, as with Ghost.
        table.setEntry(1, QStringLiteral("Ann"), 0);
        form = std::make_unique<HighScoresDialog>(table, nullptr);
        iface = accessibleTable(*form);
        QVERIFY(iface);
        QAccessibleTableInterface *grid = iface->tableInterface();
        QCOMPARE(grid->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("Cy"));
        QCOMPARE(grid->cellAt(0, 2)->text(QAccessible::Name), QStringLiteral("20"));
        QCOMPARE(grid->cellAt(1, 1)->text(QAccessible::Name), QString());
        QCOMPARE(grid->cellAt(1, 2)->text(QAccessible::Name), QString());
        QCOMPARE(grid->cellAt(9, 1)->text(QAccessible::Name), QStringLiteral("Zed"));
    }
};

QTEST_MAIN(HighScoresAccessibleTest)
#include "test_high_scores_accessible.moc"
