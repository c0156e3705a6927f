/*
 * Checks the About box credits: the six entries' text and links, the fade colours, the timed
 * CreditCycle, and creditTimerPace. For each entry in turn, the cycle shows it, fades it in, holds
 * it and fades it out. The watch helper drives a cycle and folds each run of steps into one line,
 * so a whole pass compares as readable text. Other tests walk the cycle step by step. fadeIn
 * builds the expected colours straight from fadeInColour, which the cycle's fades must match.
 */
#include "core/about/CreditCycle.h"
#include "core/about/Credits.h"

#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace tonnix;

namespace {

using Kind = CreditStep::Kind;

QString describe(Rgb c)
{
    return QStringLiteral("RGB(%1,%2,%3)").arg(c.red).arg(c.green).arg(c.blue);
}

// Collects every colour of one fade-in, from step 0 to fadeStepCount(linked) - 1.
QList<FadeColour> fadeIn(bool linked)
{
    QList<FadeColour> colours;
    for (int step = 0; step < fadeStepCount(linked); ++step)
        colours.append(fadeInColour(linked, step));
    return colours;
}

// The cycle told as a player would watch it: each run of steps of one kind becomes one line,
// with its length, its waits and the colours it begins and ends with.
QStringList watch(CreditCycle &cycle, int entriesToWatch)
{
    QStringList lines;
    int entriesShown = 0;
    while (true) {
        const CreditStep first = cycle.current();
        if (first.kind == Kind::ShowEntry) {
            // The count rises on every ShowEntry. The loop returns when the show after the last
            // watched entry is current, leaving the cycle parked on it without advancing; with 8,
            // that is the ninth show, entry 3.
            if (entriesShown++ == entriesToWatch)
                return lines;
            lines.append(QStringLiteral("entry %1 goes up after %2 ms")
                             .arg(first.entry)
                             .arg(first.waitMilliseconds));
            cycle.advance();
            continue;
        }
        // A hold is a single step, so it gets its own line naming the colour held.
        if (first.kind == Kind::Hold) {
            lines.append(QStringLiteral("entry %1 holds %2 ms in %3")
                             .arg(first.entry)
                             .arg(first.waitMilliseconds)
                             .arg(describe(first.fade.colour)));
            cycle.advance();
            continue;
        }
        // Fade steps of one kind are gathered until the kind changes. The first and last steps
        // give the colours in the line.
        CreditStep last = first;
        int steps = 0;
        QList<int> waits;
        bool underlineChanges = false;
        while (cycle.current().kind == first.kind) {
            last = cycle.current();
            ++steps;
            // Distinct waits are kept in order. The line shows the wait if all steps shared one,
            // otherwise "mixed".
            if (!waits.contains(last.waitMilliseconds))
                waits.append(last.waitMilliseconds);
            // Records whether any step's underline differs from the first; the expected lines
            // never include such a change.
            underlineChanges |= last.fade.underline != first.fade.underline;
            cycle.advance();
        }
        lines.append(
            QStringLiteral("entry %1 fades %2 over %3 steps of %4 ms, %5 to %6%7%8")
                .arg(first.entry)
                .arg(first.kind == Kind::FadeIn ? QStringLiteral("in") : QStringLiteral("out"))
                .arg(steps)
                .arg(waits.size() == 1 ? QString::number(waits.first()) : QStringLiteral("mixed"))
                .arg(describe(first.fade.colour), describe(last.fade.colour))
                .arg(first.fade.underline ? QStringLiteral(", underlined") : QString())
                .arg(underlineChanges ? QStringLiteral(" (underline changes)") : QString()));
    }
}

} // namespace

namespace QTest {
template <>
char *toString(const FadeColour &c)
{
    return QTest::toString(describe(c.colour)
                           + (c.underline ? QStringLiteral(" underlined") : QString()));
}
} // namespace QTest

class TestCredits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachEntryHasItsTwoLinesAndOnlyEntriesFourAndSixAreLinks_data();
    void eachEntryHasItsTwoLinesAndOnlyEntriesFourAndSixAreLinks();
    void aFadeInRunsFromTheBackgroundGreyToBlackOrToUnderlinedBlue_data();
    void aFadeInRunsFromTheBackgroundGreyToBlackOrToUnderlinedBlue();
    void theLinkedFadeCutsTheSameLevelsAsTheFloatingPointFormula();
    void theCreditsRunOneToSixAndThenStartAgainAtOne();
    void everyFadeOutRunsItsFadeInsColoursBackwards_data();
    void everyFadeOutRunsItsFadeInsColoursBackwards();
    void theCreditPaceRoundsEveryRequestUpToWholeTicksOfASixtyFourthOfASecond_data();
    void theCreditPaceRoundsEveryRequestUpToWholeTicksOfASixtyFourthOfASecond();
};

void TestCredits::eachEntryHasItsTwoLinesAndOnlyEntriesFourAndSixAreLinks_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("secondLine");
    QTest::addColumn<QString>("link");

    // An empty QString in a column means the entry has no second line or no link.
    QTest::newRow("1") << 1 << "Tonnix"
                       << "Version 2" << QString();
    QTest::newRow("2, one line") << 2 << "Designed and written by Teodric." << QString()
                                 << QString();
    QTest::newRow("3") << 3 << "To download and find out more about"
                       << "Norvane products..." << QString();
    QTest::newRow("4, the products page") << 4 << "...click here to visit the Norvane web site."
                                          << QString() << "https://norvane.example/products";
    // Entry 5 has an address in its text but no link, so it fades like plain text.
    QTest::newRow("5, the address is only shown")
        << 5 << "Alternatively, email Teodric at"
        << QString(QString(AuthorEmail) + QLatin1Char('.')) << QString();
    QTest::newRow("6, the registration page") << 6 << "Click here for information about registering"
                                              << "Tonnix."
                                              << "https://norvane.example/tonnix/register";
}

void TestCredits::eachEntryHasItsTwoLinesAndOnlyEntriesFourAndSixAreLinks()
{
    QFETCH(int, number);
    QFETCH(QString, firstLine);
    QFETCH(QString, secondLine);
    QFETCH(QString, link);

    const CreditEntry &entry = creditEntry(number);
    QCOMPARE(QString(entry.firstLine), firstLine);
    QCOMPARE(QString(entry.secondLine), secondLine);
    QCOMPARE(QString(entry.link), link);
    // linked() must agree with whether a link is set, since it picks the underlined blue fade.
    QCOMPARE(entry.linked(), !link.isEmpty());
}

void TestCredits::aFadeInRunsFromTheBackgroundGreyToBlackOrToUnderlinedBlue_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QList<FadeColour>>("expected");

    QList<FadeColour> plain;
    // 192 down to 0 in steps of 2 gives 192 / 2 + 1 = 97 colours.
    for (int level = 192; level >= 0; level -= 2) {
        const auto l = static_cast<std::uint8_t>(level);
        plain.append({{l, l, l}, false});
    }
    QCOMPARE(plain.size(), 97);
    QTest::newRow("plain: grey to black, two levels a step") << false << plain;

    // Blue rises one step at a time from the grey's 192 to 255 while red and green fall to 0.
    QList<FadeColour> linked;
    for (int blue = 192; blue <= 255; ++blue) {
        // Integer division truncates. Step 1 has blue 193 and level 62 * 192 / 63 = 11904 / 63,
        // cut to 188. Step 63 reaches blue 255 and level 0.
        const auto level = static_cast<std::uint8_t>((255 - blue) * 192 / 63);
        linked.append({{level, level, static_cast<std::uint8_t>(blue)}, true});
    }
    QCOMPARE(linked.size(), 64);
    QCOMPARE(linked.mid(0, 4), (QList<FadeColour>{{{192, 192, 192}, true},
                                                  {{188, 188, 193}, true},
                                                  {{185, 185, 194}, true},
                                                  {{182, 182, 195}, true}}));
    QCOMPARE(linked.mid(61),
             (QList<FadeColour>{{{6, 6, 253}, true}, {{3, 3, 254}, true}, {{0, 0, 255}, true}}));
    QTest::newRow("linked: grey to blue, underlined") << true << linked;
}

void TestCredits::aFadeInRunsFromTheBackgroundGreyToBlackOrToUnderlinedBlue()
{
    QFETCH(bool, linked);
    QFETCH(QList<FadeColour>, expected);

    // fadeStepCount must give the lengths the cycle's fades use: 97 plain and 64 linked.
    QCOMPARE(fadeStepCount(linked), expected.size());
    QCOMPARE(fadeIn(linked), expected);
    // The text cannot be seen at the first step: it is the window's own grey.
    QCOMPARE(fadeInColour(linked, 0).colour, CreditBackground);
}

void TestCredits::theLinkedFadeCutsTheSameLevelsAsTheFloatingPointFormula()
{
    for (int step = 0; step < LinkedFadeSteps; ++step) {
        const int blue = 192 + step;
        // This computes the level from a truncated floating-point quotient instead of integer
        // division. It must match fadeInColour at every linked step.
        const int level = static_cast<int>(std::trunc((255.0 - blue) / 63.0 * 192.0));
        const Rgb expected{static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(level),
                           static_cast<std::uint8_t>(blue)};
        QCOMPARE(fadeInColour(true, step).colour, expected);
    }
}

void TestCredits::theCreditsRunOneToSixAndThenStartAgainAtOne()
{
    CreditCycle cycle;
    // Eight entries take the cycle past entry 6 and round to entries 1 and 2 again.
    const QStringList watched = watch(cycle, 8);

    const QString plainIn =
        QStringLiteral("in over 97 steps of 1 ms, RGB(192,192,192) to RGB(0,0,0)");
    const QString plainOut =
        QStringLiteral("out over 97 steps of 1 ms, RGB(0,0,0) to RGB(192,192,192)");
    const QString linkedIn =
        QStringLiteral("in over 64 steps of 1 ms, RGB(192,192,192) to RGB(0,0,255), underlined");
    const QString linkedOut =
        QStringLiteral("out over 64 steps of 1 ms, RGB(0,0,255) to RGB(192,192,192), underlined");
    QStringList expected;
    // Each entry gives four lines: its show with the wait before it, a fade-in, a 1500 ms hold in
    // the fade's final colour, and the matching fade-out.
    const auto entry = [&](int number, int after, const QString &in, const QString &out,
                           const QString &held) {
        expected << QStringLiteral("entry %1 goes up after %2 ms").arg(number).arg(after)
                 << QStringLiteral("entry %1 fades %2").arg(number).arg(in)
                 << QStringLiteral("entry %1 holds 1500 ms in %2").arg(number).arg(held)
                 << QStringLiteral("entry %1 fades %2").arg(number).arg(out);
    };
    const QString black = QStringLiteral("RGB(0,0,0)");
    const QString blue = QStringLiteral("RGB(0,0,255)");
    // Only the very first show waits 10 ms. Every later show, including entry 1 after entry 6,
    // waits 50 ms.
    entry(1, 10, plainIn, plainOut, black);
    entry(2, 50, plainIn, plainOut, black);
    entry(3, 50, plainIn, plainOut, black);
    entry(4, 50, linkedIn, linkedOut, blue);
    entry(5, 50, plainIn, plainOut, black);
    entry(6, 50, linkedIn, linkedOut, blue);
    entry(1, 50, plainIn, plainOut, black);
    entry(2, 50, plainIn, plainOut, black);
    QCOMPARE(watched, expected);
    // After watching, the cycle stands on the show of entry 3, with a value-initialised fade.
    QCOMPARE(cycle.current(), (CreditStep{Kind::ShowEntry, 3, 50, {}}));
}

void TestCredits::everyFadeOutRunsItsFadeInsColoursBackwards_data()
{
    QTest::addColumn<int>("number");
    for (int number = 1; number <= CreditEntryCount; ++number)
        QTest::addRow("entry %d", number) << number;
}

void TestCredits::everyFadeOutRunsItsFadeInsColoursBackwards()
{
    QFETCH(int, number);

    CreditCycle cycle;
    // An entry's first step is its show, so stopping at the first step carrying the number lands
    // on it, as the next line checks.
    while (cycle.current().entry != number)
        cycle.advance();
    QCOMPARE(cycle.current().kind, Kind::ShowEntry);

    QList<FadeColour> in;
    QList<FadeColour> out;
    for (cycle.advance(); cycle.current().kind == Kind::FadeIn; cycle.advance())
        in.append(cycle.current().fade);
    QCOMPARE(cycle.current().kind, Kind::Hold);
    // The hold repeats the last fade-in colour, so nothing changes on screen when the fade ends.
    QCOMPARE(cycle.current().fade, in.last());
    for (cycle.advance(); cycle.current().kind == Kind::FadeOut; cycle.advance())
        out.append(cycle.current().fade);

    QCOMPARE(in, fadeIn(creditEntry(number).linked()));
    // Reversed, the fade-out must equal the fade-in, so the entry ends in the background grey of
    // fade-in step 0.
    std::reverse(out.begin(), out.end());
    QCOMPARE(out, in);
    // The entry is gone, back in the background grey, before the next one goes up.
    QCOMPARE(cycle.current().kind, Kind::ShowEntry);
    // number % 6 + 1 wraps entry 6 round to entry 1.
    QCOMPARE(cycle.current().entry, number % 6 + 1);
}

void TestCredits::theCreditPaceRoundsEveryRequestUpToWholeTicksOfASixtyFourthOfASecond_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("interval");

    // A tick is 1000 / 64 = 15.625 ms, and the interval is the length of whole ticks rounded up. 1
    // ms needs one tick (15.625, given as 16), 16 ms needs two (31.25, given as 32), 50 ms needs
    // four (62.5, given as 63), and 1500 ms is exactly 96 ticks.
    QTest::newRow("a fade step, 1 ms: one tick") << 1 << 16;
    // Zero still gets one tick, never an interval of 0.
    QTest::newRow("nothing at all: still one tick") << 0 << 16;
    QTest::newRow("15 ms: one tick") << 15 << 16;
    QTest::newRow("16 ms: two ticks") << 16 << 32;
    QTest::newRow("the start, 10 ms: one tick") << 10 << 16;
    QTest::newRow("between entries, 50 ms: four ticks") << 50 << 63;
    QTest::newRow("the hold, 1500 ms: 96 ticks exactly") << 1500 << 1500;
}

void TestCredits::theCreditPaceRoundsEveryRequestUpToWholeTicksOfASixtyFourthOfASecond()
{
    QFETCH(int, requested);
    QFETCH(int, interval);
    QCOMPARE(creditTimerPace(requested), interval);
}

// A QCoreApplication is enough here, so no GUI application is created.
QTEST_GUILESS_MAIN(TestCredits)
#include "test_credits.moc"
