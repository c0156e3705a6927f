/*
 * Checks BorderCycle, the four window-corner colours that drift between key colours one step per
 * tick. Each tick moves every component of a corner by one towards its next key colour, so a leg
 * takes 128 ticks and the round Olive, Navy, Maroon, Green takes 512. The corners start one leg
 * apart, so each trails the corner before it by 128 ticks. A corner's phase is the key colour it
 * last reached. The helpers read the corners in order 1 to 4 through cornerNumbered and drive the
 * cycle through stepBorderColours.
 */
#include "core/game/BorderCycle.h"
#include "support/CornerNumbers.h"

#include <QTest>

#include <array>
#include <vector>

using namespace tonnix;
using tonnix::testing::cornerNumbered;

namespace {

using Corners = std::array<Rgb, 4>;

// Corner 1 goes in index 0, so each index is one below its corner number; later comparisons rely
// on this.
Corners coloursOf(const BorderCycle &cycle)
{
    return {cycle.borderColour(cornerNumbered(1)), cycle.borderColour(cornerNumbered(2)),
            cycle.borderColour(cornerNumbered(3)), cycle.borderColour(cornerNumbered(4))};
}

Corners phasesOf(const BorderCycle &cycle)
{
    return {cycle.borderPhase(cornerNumbered(1)), cycle.borderPhase(cornerNumbered(2)),
            cycle.borderPhase(cornerNumbered(3)), cycle.borderPhase(cornerNumbered(4))};
}

// One call of stepBorderColours is one tick of the whole cycle.
void tick(BorderCycle &cycle, int times)
{
    for (int t = 0; t < times; ++t)
        cycle.stepBorderColours();
}

// A phase may only ever be one of these four constants.
bool isKeyColour(Rgb c)
{
    return c == BorderCycle::Olive || c == BorderCycle::Navy || c == BorderCycle::Maroon
           || c == BorderCycle::Green;
}

} // namespace

namespace QTest {
// These specialisations let QCOMPARE print failing colours and corner arrays as RGB triples.
template <>
char *toString(const Rgb &c)
{
    return QTest::toString(QStringLiteral("RGB(%1,%2,%3)").arg(c.red).arg(c.green).arg(c.blue));
}
template <>
char *toString(const Corners &c)
{
    QStringList parts;
    for (const Rgb &rgb : c)
        parts << QStringLiteral("RGB(%1,%2,%3)").arg(rgb.red).arg(rgb.green).arg(rgb.blue);
    return QTest::toString(parts.join(QStringLiteral(", ")));
}
} // namespace QTest

class TestBorderCycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cornersStartOliveGreenMaroonNavyWithTheirStartColoursAsPhases();
    void cornersShowTheCycleColoursAfterAGivenNumberOfTicks_data();
    void cornersShowTheCycleColoursAfterAGivenNumberOfTicks();
    void theTickThatReachesTheNextKeyColourMakesItThePhase_data();
    void theTickThatReachesTheNextKeyColourMakesItThePhase();
    void aFullCycleOf512TicksReturnsEveryCornerToItsStartColourAndPhase();
    void componentsStayWithin0To128AndPhasesAreKeyColoursOverALongRun();
    void eachCornerShowsWhatThePreviousCornerShowed128TicksEarlier();
    void aTickStepsEveryCornerOnceAndAStepMovesOnlyItsCorner();
    void resetInMidCycleRestoresStartColoursAndPhases();
};

void TestBorderCycle::cornersStartOliveGreenMaroonNavyWithTheirStartColoursAsPhases()
{
    const BorderCycle cycle;
    // The start colours are built from 0 and 128 components. On a fresh cycle each corner's phase
    // equals its own start colour.
    const Corners start{Rgb{128, 128, 0}, Rgb{0, 128, 0}, Rgb{128, 0, 0}, Rgb{0, 0, 128}};
    QCOMPARE(coloursOf(cycle), start);
    QCOMPARE(phasesOf(cycle), start);
}

void TestBorderCycle::cornersShowTheCycleColoursAfterAGivenNumberOfTicks_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<Corners>("expected");

    // One tick moves each differing component one step. Corner 1 leaves Olive for Navy (128,128,0
    // to 127,127,1), corner 2 leaves Green for Olive, corner 3 leaves Maroon for Green, and corner
    // 4 leaves Navy for Maroon.
    QTest::newRow("1 tick") << 1
                            << Corners{Rgb{127, 127, 1}, Rgb{1, 128, 0}, Rgb{127, 1, 0},
                                       Rgb{1, 0, 127}};
    // After 64 of 128 steps, each component where start and goal differ sits half way, at 64.
    QTest::newRow("64 ticks, half way")
        << 64 << Corners{Rgb{64, 64, 64}, Rgb{64, 128, 0}, Rgb{64, 64, 0}, Rgb{64, 0, 64}};
    // Every 128 ticks, each corner takes the colour the previous corner held 128 ticks earlier;
    // corner 1 takes it from corner 4.
    QTest::newRow("128 ticks, a quarter turn")
        << 128
        << Corners{BorderCycle::Navy, BorderCycle::Olive, BorderCycle::Green, BorderCycle::Maroon};
    QTest::newRow("256 ticks, half a turn")
        << 256
        << Corners{BorderCycle::Maroon, BorderCycle::Navy, BorderCycle::Olive, BorderCycle::Green};
    QTest::newRow("384 ticks") << 384
                               << Corners{BorderCycle::Green, BorderCycle::Maroon,
                                          BorderCycle::Navy, BorderCycle::Olive};
}

void TestBorderCycle::cornersShowTheCycleColoursAfterAGivenNumberOfTicks()
{
    QFETCH(int, ticks);
    QFETCH(Corners, expected);

    BorderCycle cycle;
    tick(cycle, ticks);
    QCOMPARE(coloursOf(cycle), expected);
}

void TestBorderCycle::theTickThatReachesTheNextKeyColourMakesItThePhase_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<Corners>("expectedPhases");

    const Corners start{BorderCycle::Olive, BorderCycle::Green, BorderCycle::Maroon,
                        BorderCycle::Navy};
    // At 127 ticks each colour is one step short of the next key colour, so no phase has moved.
    // The phases change on the 128th tick and then hold through tick 255 until the 256th.
    QTest::newRow("127 ticks, one short") << 127 << start;
    QTest::newRow("128 ticks") << 128
                               << Corners{BorderCycle::Navy, BorderCycle::Olive, BorderCycle::Green,
                                          BorderCycle::Maroon};
    QTest::newRow("255 ticks") << 255
                               << Corners{BorderCycle::Navy, BorderCycle::Olive, BorderCycle::Green,
                                          BorderCycle::Maroon};
    QTest::newRow("256 ticks") << 256
                               << Corners{BorderCycle::Maroon, BorderCycle::Navy,
                                          BorderCycle::Olive, BorderCycle::Green};
}

void TestBorderCycle::theTickThatReachesTheNextKeyColourMakesItThePhase()
{
    QFETCH(int, ticks);
    QFETCH(Corners, expectedPhases);

    BorderCycle cycle;
    tick(cycle, ticks);
    QCOMPARE(phasesOf(cycle), expectedPhases);
}

void TestBorderCycle::aFullCycleOf512TicksReturnsEveryCornerToItsStartColourAndPhase()
{
    BorderCycle cycle;
    const Corners startColours = coloursOf(cycle);
    const Corners startPhases = phasesOf(cycle);
    // Three rounds show that the cycle repeats without drift, not just that it comes back once.
    for (int turn = 1; turn <= 3; ++turn) {
        tick(cycle, 512);
        QCOMPARE(coloursOf(cycle), startColours);
        QCOMPARE(phasesOf(cycle), startPhases);
    }
}

void TestBorderCycle::componentsStayWithin0To128AndPhasesAreKeyColoursOverALongRun()
{
    BorderCycle cycle;
    // 5000 ticks covers nearly ten full rounds, so every leg is checked several times.
    for (int t = 0; t < 5000; ++t) {
        tick(cycle, 1);
        for (int i = 1; i <= 4; ++i) {
            const Rgb c = cycle.borderColour(cornerNumbered(i));
            // Each leg moves only between 0 and 128, so a value above 128 means a step overshot.
            // The message names the corner and tick.
            QVERIFY2(c.red <= 128 && c.green <= 128 && c.blue <= 128,
                     qPrintable(QStringLiteral("corner %1 at tick %2").arg(i).arg(t + 1)));
            QVERIFY(isKeyColour(cycle.borderPhase(cornerNumbered(i))));
        }
    }
}

void TestBorderCycle::eachCornerShowsWhatThePreviousCornerShowed128TicksEarlier()
{
    BorderCycle cycle;
    std::vector<Corners> history{coloursOf(cycle)};
    for (int t = 1; t <= 1100; ++t) {
        tick(cycle, 1);
        history.push_back(coloursOf(cycle));
    }
    // Starting at 128 checks every tick that has one 128 ticks before it, over about two rounds.
    // Index 0 is compared with index 3 because corner 1 trails corner 4.
    for (std::size_t t = 128; t < history.size(); ++t) {
        const Corners &now = history[t];
        const Corners &before = history[t - 128];
        QCOMPARE(now[0], before[3]);
        QCOMPARE(now[1], before[0]);
        QCOMPARE(now[2], before[1]);
        QCOMPARE(now[3], before[2]);
    }
}

void TestBorderCycle::aTickStepsEveryCornerOnceAndAStepMovesOnlyItsCorner()
{
    BorderCycle byTick;
    byTick.stepBorderColours();

    // Stepping corners one by one in order 1 to 4 must add up to exactly one tick. Each single
    // step must change its own corner and no other.
    BorderCycle byCorner;
    for (int corner = 1; corner <= 4; ++corner) {
        const Corners before = coloursOf(byCorner);
        byCorner.stepCorner(cornerNumbered(corner));
        const Corners after = coloursOf(byCorner);
        for (int other = 1; other <= 4; ++other) {
            if (other == corner)
                QVERIFY(after[other - 1] != before[other - 1]);
            else
                QCOMPARE(after[other - 1], before[other - 1]);
        }
    }
    QCOMPARE(coloursOf(byCorner), coloursOf(byTick));
}

void TestBorderCycle::resetInMidCycleRestoresStartColoursAndPhases()
{
    BorderCycle cycle;
    const Corners startColours = coloursOf(cycle);
    const Corners startPhases = phasesOf(cycle);
    tick(cycle, 300);
    QVERIFY(coloursOf(cycle) != startColours);

    // At 300 ticks the cycle is part way through its third leg. Reset must restore colours and
    // phases alike.
    cycle.resetBorderColours();
    QCOMPARE(coloursOf(cycle), startColours);
    QCOMPARE(phasesOf(cycle), startPhases);

    // The cycle then runs from the start again, exactly as on a fresh start.
    BorderCycle fresh;
    // Running both for 64 ticks shows that reset leaves no leftover position behind.
    tick(cycle, 64);
    tick(fresh, 64);
    QCOMPARE(coloursOf(cycle), coloursOf(fresh));
}

QTEST_APPLESS_MAIN(TestBorderCycle)
#include "test_border_cycle.moc"
