/*
 * Checks BoardGeometry for the main window: where the round board sits and how big it is, which of
 * the four pads a point hits, and the quarter-circle sectors for pads and window corners. Each
 * test builds a fresh geometry from MainClientWidth and MainClientHeight, so every expected number
 * follows from that one window size. Hit-test rows are given as offsets from the board centre.
 */
#include "core/game/BoardGeometry.h"
#include "support/CornerNumbers.h"

#include <QTest>

#include <numbers>

using namespace tonnix;

class BoardGeometryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theBoardSitsInTheMiddleOfTheMainWindow();
    void hitTestFollowsTheQuartersAndTheirTies_data();
    void hitTestFollowsTheQuartersAndTheirTies();
    void padsAndCornersTurnCounterClockwise_data();
    void padsAndCornersTurnCounterClockwise();
    void onlyPadsOneToFourHaveSectors();
};

void BoardGeometryTest::theBoardSitsInTheMiddleOfTheMainWindow()
{
    const BoardGeometry board(MainClientWidth, MainClientHeight);
    // The centre is half the window size. It matches the window corners at 7125 by 6195 twips,
    // where the corner sectors below sit.
    QCOMPARE(board.boardCentreX(), 3562.5f);
    QCOMPARE(board.boardCentreY(), 3097.5f);
    // The radius is three eighths of the smaller side: 6195 * 3 / 8 = 2323.125, and for the 400 by
    // 1000 board below, 400 * 3 / 8 = 150.
    QCOMPARE(board.boardRadius(), 2323.125f);
    // A board wider than it is high takes its radius from the height.
    QCOMPARE(BoardGeometry(400, 1000).boardRadius(), 150.0f);
}

void BoardGeometryTest::hitTestFollowsTheQuartersAndTheirTies_data()
{
    QTest::addColumn<float>("dx"); // offsets from the centre, twips, y down
    QTest::addColumn<float>("dy");
    QTest::addColumn<int>("pad");

    const float r = 2323.125f;
    QTest::newRow("top right") << 500.f << -500.f << 1;
    QTest::newRow("top left") << -500.f << -500.f << 2;
    QTest::newRow("bottom left") << -500.f << 500.f << 3;
    QTest::newRow("bottom right") << 500.f << 500.f << 4;
    // Points on an axis are settled by ties: the centre and both axes to the right or below fall
    // to pad 4, the axis above to pad 1, and the axis to the left to pad 3.
    QTest::newRow("centre") << 0.f << 0.f << 4;
    QTest::newRow("vertical axis above the centre") << 0.f << -100.f << 1;
    QTest::newRow("vertical axis below the centre") << 0.f << 100.f << 4;
    QTest::newRow("horizontal axis left of the centre") << -100.f << 0.f << 3;
    QTest::newRow("horizontal axis right of the centre") << 100.f << 0.f << 4;
    QTest::newRow("1 twip inside the rim on +x") << r - 1 << 0.f << 4;
    // A point exactly at the radius is already off the board, so only distances strictly below it
    // hit a pad.
    QTest::newRow("on the rim on +x") << r << 0.f << 0;
    QTest::newRow("on the rim on -y") << 0.f << -r << 0;
    // On the diagonal, 1642 * sqrt(2) is about 2322.2, inside the 2323.125 radius, while 1643 *
    // sqrt(2) is about 2323.6, just outside.
    QTest::newRow("just inside the rim, top left") << -1642.f << -1642.f << 2;
    QTest::newRow("just outside the rim, top left") << -1643.f << -1643.f << 0;
    // These offsets land 100 twips in from the window's top-left and bottom-right corners, far
    // beyond the rim, so they hit no pad.
    QTest::newRow("top left corner patch") << -3462.5f << -2997.5f << 0;
    QTest::newRow("bottom right corner patch") << 3462.5f << 2997.5f << 0;
    QTest::newRow("grey left of the board") << -3000.f << 0.f << 0;
}

void BoardGeometryTest::hitTestFollowsTheQuartersAndTheirTies()
{
    QFETCH(float, dx);
    QFETCH(float, dy);
    QFETCH(int, pad);
    const BoardGeometry board(MainClientWidth, MainClientHeight);
    QCOMPARE(board.hitTestPad(board.boardCentreX() + dx, board.boardCentreY() + dy), Pad(pad));
}

void BoardGeometryTest::padsAndCornersTurnCounterClockwise_data()
{
    QTest::addColumn<bool>("isCorner");
    QTest::addColumn<int>("number");
    QTest::addColumn<float>("centreX");
    QTest::addColumn<float>("centreY");
    QTest::addColumn<float>("startQuarter"); // start angle in quarter turns
    const float cx = 3562.5f, cy = 3097.5f;
    QTest::newRow("pad 1") << false << 1 << cx << cy << 0.f;
    QTest::newRow("pad 2") << false << 2 << cx << cy << 1.f;
    QTest::newRow("pad 3") << false << 3 << cx << cy << 2.f;
    QTest::newRow("pad 4") << false << 4 << cx << cy << 3.f;
    QTest::newRow("corner 1") << true << 1 << 0.f << 0.f << 3.f;
    QTest::newRow("corner 2") << true << 2 << 7125.f << 0.f << 2.f;
    QTest::newRow("corner 3") << true << 3 << 7125.f << 6195.f << 1.f;
    QTest::newRow("corner 4") << true << 4 << 0.f << 6195.f << 0.f;
}

void BoardGeometryTest::padsAndCornersTurnCounterClockwise()
{
    QFETCH(bool, isCorner);
    QFETCH(int, number);
    QFETCH(float, centreX);
    QFETCH(float, centreY);
    QFETCH(float, startQuarter);
    const BoardGeometry board(MainClientWidth, MainClientHeight);
    const Sector s = isCorner ? board.cornerSector(testing::cornerNumbered(number))
                              : board.padSector(Pad(number));
    // Angles are radians measured counter-clockwise with y up. A start of three quarters (3π/2 to
    // 2π) is the quarter facing right and down into the window from the top-left corner, and each
    // sector spans one quarter.
    const float quarter = std::numbers::pi_v<float> / 2;
    QCOMPARE(s.centreX, centreX);
    QCOMPARE(s.centreY, centreY);
    QCOMPARE(s.radius, isCorner ? CornerRadius : board.boardRadius());
    QCOMPARE(s.startAngle, startQuarter * quarter);
    QCOMPARE(s.endAngle, (startQuarter + 1) * quarter);
}

void BoardGeometryTest::onlyPadsOneToFourHaveSectors()
{
    const BoardGeometry board(MainClientWidth, MainClientHeight);
    // Pad::None and values past four give an empty sector of radius zero.
    QCOMPARE(board.padSector(Pad::None).radius, 0.0f);
    QCOMPARE(board.padSector(Pad(5)).radius, 0.0f);
}

QTEST_APPLESS_MAIN(BoardGeometryTest)
#include "test_board_geometry.moc"
