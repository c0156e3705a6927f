/*
 * Tests the About window's credits: six entries, each fading in from the background grey, holding,
 * then fading out, with the run starting again at entry one. FadeRecorder records each fadeStepped
 * signal together with the entry the window names as current at that moment. LinkRecorder swaps in
 * a link opener that only records addresses. Most tests build the window with fastPace and step it
 * through the driver's helpers, which check that the window reached the state they wait for. The
 * pixel tests grab the window and count text-coloured pixels with countTextPixels. The last test
 * runs entry one on the real clock to check the real pacing.
 */
#include "support/AboutDialogDriver.h"
#include "ui/LinkCursor.h"
#include "ui/dialogs/AboutDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace tonnix;
using namespace tonnix::testing;

namespace {

// One fadeStepped emission: the colour and underline flag the signal carries, plus the entry the
// window reported as current when it fired.
struct Step {
    QColor colour;
    bool underline = false;
    int entry = 0;
};

// Records every fade step of a window, with the entry it drew.
struct FadeRecorder {
    // The window is the connection's context, so the connection ends when the window is destroyed.
    explicit FadeRecorder(AboutDialog &window)
    {
        QObject::connect(&window, &AboutDialog::fadeStepped, &window,
                         [this, &window](const QColor &colour, bool underline) {
                             // currentEntry is read when the signal fires, so a step is credited
                             // to whichever entry the window calls current at that moment.
                             steps.append({colour, underline, window.currentEntry()});
                         });
    }
    QList<Step> steps;
};

// Records the addresses handed to the desktop.
struct LinkRecorder {
    // Replacing the opener keeps every click in these tests away from the desktop.
    explicit LinkRecorder(AboutDialog &window)
    {
        // toString keeps the full address, so the tests compare against whole address texts.
        window.setLinkOpener([this](const QUrl &address) { opened.append(address.toString()); });
    }
    QStringList opened;
};

// Looks a child up by objectName and type and returns null if there is none; the first test checks
// each lookup with QVERIFY before using it.
template <class Control>
Control *control(const AboutDialog &window, const char *name)
{
    return window.findChild<Control *>(QLatin1String(name));
}

QPushButton *okButton(const AboutDialog &window)
{
    return control<QPushButton>(window, "cmdOK");
}

QLabel *infoLabel(const AboutDialog &window)
{
    return control<QLabel>(window, "lblInfo");
}

// The logo is looked up as a QLabel, not a push button; its clicks and cursor are tested on the
// label.
QLabel *logoButton(const AboutDialog &window)
{
    return control<QLabel>(window, "LogoButton");
}

// Keeps the order of the steps and drops those of other entries, such as the earlier entries'
// fades that advanceTo ran through.
QList<Step> stepsOfEntry(const QList<Step> &steps, int entry)
{
    QList<Step> ofEntry;
    for (const Step &step : steps) {
        if (step.entry == entry)
            ofEntry.append(step);
    }
    return ofEntry;
}

// Counts the pixels of text drawn in `colour` on the background grey: with antialiasing a glyph
// pixel lies between the two, and at least half way to the text colour for the body of a glyph.
int countTextPixels(const QImage &image, const QRect &area, const QColor &colour)
{
    // The background grey, which is also the first colour of every fade-in.
    const QColor grey(192, 192, 192);
    const int dr = colour.red() - grey.red();
    const int dg = colour.green() - grey.green();
    const int db = colour.blue() - grey.blue();
    // The channel that moves most decides t. For black, dr = dg = db = -192 and span is 192. For
    // blue (0,0,255), dr = dg = -192 and db = 63, so the red channel is used.
    const int span = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            const int pr = p.red() - grey.red();
            const int pg = p.green() - grey.green();
            const int pb = p.blue() - grey.blue();
            // How far towards the text colour, from the channel that moves the most.
            const double t = std::abs(dr) == span   ? double(pr) / dr
                             : std::abs(dg) == span ? double(pg) / dg
                                                    : double(pb) / db;
            // Below 0.5 is a glyph's edge or the background. Above 1.01 a pixel has gone past the
            // text colour. Example for black: (96,96,96) gives t = -96 / -192 = 0.5 and is
            // counted, while (150,150,150) gives t ≈ 0.22 and is skipped.
            if (t < 0.5 || t > 1.01)
                continue;
            // Each channel must lie within 8 levels of the point at fraction t between grey and
            // the text colour. This rejects other hues: a black caption pixel checked against blue
            // gives t = 1, but |-192 - 63| = 255 on the blue channel.
            const auto near = [t](int actual, int full) {
                return std::abs(actual - t * full) <= 8;
            };
            if (near(pr, dr) && near(pg, dg) && near(pb, db))
                ++count;
        }
    }
    return count;
}

// Drops the underline and entry so the result compares directly with a list of expected QColors.
QList<QColor> coloursOf(const QList<Step> &steps)
{
    QList<QColor> colours;
    for (const Step &step : steps)
        colours.append(step.colour);
    return colours;
}

} // namespace

// Each private slot is a test function. A slot ending in _data supplies the rows for the test of
// the same name.
class AboutDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theWindowIsAFixed300By237ClientAreaCalledAboutTonnixWithOnlyACloseBox();
    void aFadeInRunsTheExactColoursFromTheBackgroundGreyAndTheFadeOutRunsThemBackwards_data();
    void aFadeInRunsTheExactColoursFromTheBackgroundGreyAndTheFadeOutRunsThemBackwards();
    void everyEntryFadesInWithItsFullNumberOfStepsEvenWithAnEmptySecondLine_data();
    void everyEntryFadesInWithItsFullNumberOfStepsEvenWithAnEmptySecondLine();
    void entriesFollowEachOtherOneToSixAndThenStartAgainAtOne();
    void whileTheCreditsRunEveryTimerFiresFromTheWindowsOwnEventLoop();
    void theCursorAndAClickOnTheTextFollowTheShownEntrysLink_data();
    void theCursorAndAClickOnTheTextFollowTheShownEntrysLink();
    void aClickDuringAnEntrysFadeOutStillOpensThatEntrysLink();
    void theLogoOpensTheProductsPageWhateverEntryIsShown_data();
    void theLogoOpensTheProductsPageWhateverEntryIsShown();
    void closingWhileAFadeStepWaitsEndsTheWaitDrawsNothingMoreAndExecReturns_data();
    void closingWhileAFadeStepWaitsEndsTheWaitDrawsNothingMoreAndExecReturns();
    void closingBetweenTwoStepsStopsTheFadeAtOnce();
    void reopeningStartsTheCreditsAgainAtEntryOne();
    void theCreditTextIsPaintedInItsCurrentColourAtItsPlaceAndSurvivesARepaint_data();
    void theCreditTextIsPaintedInItsCurrentColourAtItsPlaceAndSurvivesARepaint();
    void theEtchedLineRunsDarkAboveLightUnderThePicture();
    void aFadeStepRepaintsOnlyTheCreditText();
    void withTheCreditPaceAnEntryFadesInHoldsAndFadesOutAtAPaceThePlayerCanFollow();
};

void AboutDialogTest::theWindowIsAFixed300By237ClientAreaCalledAboutTonnixWithOnlyACloseBox()
{
    AboutDialog window(nullptr, fastPace);
    QCOMPARE(window.objectName(), QStringLiteral("frmAbout"));
    QCOMPARE(window.windowTitle(), QStringLiteral("About Tonnix"));
    QCOMPARE(window.size(), QSize(300, 237));
    QCOMPARE(window.minimumSize(), QSize(300, 237));
    QCOMPARE(window.maximumSize(), QSize(300, 237));

    // Each flag is tested on its own, so other flags the platform adds do not affect the result.
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QPushButton *ok = okButton(window);
    QVERIFY(ok);
    // Because OK is the default button, Enter presses it; the closing test relies on this.
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->geometry(), QRect(231, 208, 65, 25));
    QVERIFY(logoButton(window));
    QCOMPARE(logoButton(window)->geometry(), QRect(216, 104, 73, 81));
    QVERIFY(infoLabel(window));
    // The fade is paced by one timer, and a coarse one would stretch or shorten its steps.
    QCOMPARE(window.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    QVERIFY(creditTimer(window));
    QCOMPARE(creditTimer(window)->timerType(), Qt::PreciseTimer);
}

void AboutDialogTest::
    aFadeInRunsTheExactColoursFromTheBackgroundGreyAndTheFadeOutRunsThemBackwards_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QList<QColor>>("fadeIn");
    QTest::addColumn<bool>("underline");

    // Levels 192, 190, ..., 0: (192 - 0) / 2 + 1 = 97 colours, matching the 97 steps of a plain
    // entry checked below.
    QList<QColor> plain;
    for (int level = 192; level >= 0; level -= 2)
        plain.append(QColor(level, level, level));
    QTest::newRow("plain entry 1: grey to black") << 1 << plain << false;

    // The level may be computed in floating point and cut to its integer part; it must give
    // the same colours as the integer formula.
    QList<QColor> linked;
    // Blue runs 192..255, which gives 64 colours. Example: blue 193 gives (255 - 193) / 63 * 192 =
    // 188.95, truncated to 188, which gives (188,188,193).
    for (int blue = 192; blue <= 255; ++blue) {
        const int level = static_cast<int>(std::trunc((255.0 - blue) / 63.0 * 192.0));
        linked.append(QColor(level, level, blue));
    }
    // These checks run inside the data function, so a wrong table fails before any test row runs.
    QCOMPARE(linked.mid(0, 4), (QList<QColor>{QColor(192, 192, 192), QColor(188, 188, 193),
                                              QColor(185, 185, 194), QColor(182, 182, 195)}));
    QCOMPARE(linked.mid(61),
             (QList<QColor>{QColor(6, 6, 253), QColor(3, 3, 254), QColor(0, 0, 255)}));
    QTest::newRow("linked entry 4: grey to blue") << 4 << linked << true;
}

void AboutDialogTest::
    aFadeInRunsTheExactColoursFromTheBackgroundGreyAndTheFadeOutRunsThemBackwards()
{
    QFETCH(int, entry);
    QFETCH(QList<QColor>, fadeIn);
    QFETCH(bool, underline);

    AboutDialog window(nullptr, fastPace);
    FadeRecorder recorder(window);
    QVERIFY(openToFirstHold(window));
    QVERIFY(advanceTo(window, entry));
    // Taken before the clear below, while the recording still holds the fade-in.
    const QList<Step> fadeInSteps = stepsOfEntry(recorder.steps, entry);

    // The hold ends: the entry fades out before the next one comes.
    recorder.steps.clear();
    QVERIFY(endHold(window));
    const QList<Step> fadeOutSteps = stepsOfEntry(recorder.steps, entry);

    QCOMPARE(coloursOf(fadeInSteps), fadeIn);
    // The fade-out must visit the same colours in reverse order, so it ends on grey 192.
    QList<QColor> fadeOut = fadeIn;
    std::reverse(fadeOut.begin(), fadeOut.end());
    QCOMPARE(coloursOf(fadeOutSteps), fadeOut);

    // The text is invisible, in the background grey, at the start of a fade-in and the end of a
    // fade-out.
    QCOMPARE(fadeInSteps.first().colour, QColor(192, 192, 192));
    QCOMPARE(fadeOutSteps.last().colour, QColor(192, 192, 192));
    for (const Step &s : fadeInSteps + fadeOutSteps)
        QCOMPARE(s.underline, underline);
}

void AboutDialogTest::everyEntryFadesInWithItsFullNumberOfStepsEvenWithAnEmptySecondLine_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QColor>("finalColour");
    QTest::addColumn<bool>("underline");

    const QColor black(0, 0, 0);
    const QColor blue(0, 0, 255);
    // The counts are the lengths of the two tables above: 97 grey-to-black colours and 64
    // grey-to-blue colours. Entries 2 and 4 are the ones whose second line is empty.
    QTest::newRow("1") << 1 << 97 << black << false;
    QTest::newRow("2, one line") << 2 << 97 << black << false;
    QTest::newRow("3") << 3 << 97 << black << false;
    QTest::newRow("4, one line, linked") << 4 << 64 << blue << true;
    QTest::newRow("5") << 5 << 97 << black << false;
    QTest::newRow("6, linked") << 6 << 64 << blue << true;
}

void AboutDialogTest::everyEntryFadesInWithItsFullNumberOfStepsEvenWithAnEmptySecondLine()
{
    QFETCH(int, entry);
    QFETCH(int, steps);
    QFETCH(QColor, finalColour);
    QFETCH(bool, underline);

    AboutDialog window(nullptr, fastPace);
    FadeRecorder recorder(window);
    QVERIFY(openToFirstHold(window));
    QVERIFY(advanceTo(window, entry));

    const auto fadeIn = std::count_if(recorder.steps.cbegin(), recorder.steps.cend(),
                                      [&](const Step &s) { return s.entry == entry; });
    QCOMPARE(fadeIn, steps);
    // The last recorded step must be the final colour of this entry's fade-in, with nothing from
    // the hold after it, and the window's own colour and underline must agree with the signal.
    QCOMPARE(recorder.steps.last().colour, finalColour);
    QCOMPARE(recorder.steps.last().underline, underline);
    QCOMPARE(window.creditColour(), finalColour);
    QCOMPARE(window.creditUnderline(), underline);

    // The hold follows the fade-in.
    QVERIFY(holding(window));
}

void AboutDialogTest::entriesFollowEachOtherOneToSixAndThenStartAgainAtOne()
{
    AboutDialog window(nullptr, fastPace);
    QVERIFY(openToFirstHold(window));

    // The label is read at the first hold and after each of the seven endHold calls, which gives
    // eight entries and wraps once after six.
    QStringList shown{infoLabel(window)->text()};
    QList<int> order{window.currentEntry()};
    for (int hold = 0; hold < 7; ++hold) {
        QVERIFY(endHold(window));
        order.append(window.currentEntry());
        shown.append(infoLabel(window)->text());
    }
    QCOMPARE(order, (QList<int>{1, 2, 3, 4, 5, 6, 1, 2}));
    // The texts of entries 2 and 4 end in "\n", so their second line is empty.
    QCOMPARE(shown, (QStringList{
                        QStringLiteral("Tonnix\nVersion 2"),
                        QStringLiteral("Designed and written by Teodric.\n"),
                        QStringLiteral("To download and find out more about\nNorvane products..."),
                        QStringLiteral("...click here to visit the Norvane web site.\n"),
                        QStringLiteral("Alternatively, email Teodric at\nteodric@norvane.example."),
                        QStringLiteral("Click here for information about registering\nTonnix."),
                        QStringLiteral("Tonnix\nVersion 2"),
                        QStringLiteral("Designed and written by Teodric.\n"),
                    }));
}

void AboutDialogTest::whileTheCreditsRunEveryTimerFiresFromTheWindowsOwnEventLoop()
{
    // A fade that waited in a loop of its own would run the main window's timers, and anything
    // they open, inside its wait, and could not finish before they do.
    AboutDialog dialog(nullptr, fastPace);
    QSet<int> stepLevels;
    QSet<int> probeLevels;
    int steps = 0;
    // Fade steps and a zero-interval probe both record the event loop level they run at. exec()
    // adds one level, so outside + 1 means neither ran inside a nested loop.
    connect(&dialog, &AboutDialog::fadeStepped, &dialog, [&] {
        stepLevels.insert(QThread::currentThread()->loopLevel());
        ++steps;
        // Entry 1 is fully in: its hold is cut short, and its fade-out ends the run part way.
        if (steps == 97) {
            QTimer::singleShot(0, &dialog, [&] {
                if (!cutHoldShort(dialog))
                    dialog.reject();
            });
        }
        // Step 150 is 53 steps into entry 1's fade-out, part way through it, as the comment above
        // says.
        if (steps == 150)
            dialog.accept();
    });
    QTimer probe;
    probe.setInterval(0);
    // The dialog is the probe's context. The probe fires on every pass of whichever loop is
    // running while exec() is open.
    connect(&probe, &QTimer::timeout, &dialog,
            [&] { probeLevels.insert(QThread::currentThread()->loopLevel()); });
    probe.start();

    const int outside = QThread::currentThread()->loopLevel();
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    probe.stop();
    QCOMPARE(steps, 150);
    QCOMPARE(stepLevels, QSet<int>{outside + 1});
    QCOMPARE(probeLevels, QSet<int>{outside + 1});
}

void AboutDialogTest::theCursorAndAClickOnTheTextFollowTheShownEntrysLink_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("link");

    // Entry 5 shows an address but gives no link, so its row expects no cursor change and no
    // opened address.
    QTest::newRow("1, no link") << 1 << QString();
    QTest::newRow("2, no link") << 2 << QString();
    QTest::newRow("3, no link") << 3 << QString();
    QTest::newRow("4, products page") << 4 << QStringLiteral("https://norvane.example/products");
    QTest::newRow("5, an address only shown") << 5 << QString();
    QTest::newRow("6, registration page")
        << 6 << QStringLiteral("https://norvane.example/tonnix/register");
}

void AboutDialogTest::theCursorAndAClickOnTheTextFollowTheShownEntrysLink()
{
    QFETCH(int, entry);
    QFETCH(QString, link);

    AboutDialog window(nullptr, fastPace);
    LinkRecorder links(window);
    QVERIFY(openToFirstHold(window));
    QVERIFY(advanceTo(window, entry));

    QLabel *text = infoLabel(window);
    const QCursor cursor = text->cursor();
    if (link.isEmpty()) {
        QCOMPARE(cursor.shape(), Qt::ArrowCursor);
    } else {
        // A link entry sets a bitmap cursor: the same image as linkCursor(), with its hot spot at
        // (19, 4).
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), QPoint(19, 4));
        QCOMPARE(cursor.pixmap().toImage(), linkCursor().pixmap().toImage());
    }
    QCOMPARE(text->font().underline(), !link.isEmpty());

    // mouseClick without a position clicks the label's centre.
    QTest::mouseClick(text, Qt::LeftButton);
    QCOMPARE(links.opened, link.isEmpty() ? QStringList() : QStringList{link});
    // The credits go on after a link has been opened.
    QVERIFY(window.isVisible());
    QVERIFY(holding(window));
    QVERIFY(endHold(window));
    // The next entry after the click: 6 % 6 + 1 = 1 and 3 % 6 + 1 = 4.
    QCOMPARE(window.currentEntry(), entry % 6 + 1);
}

void AboutDialogTest::aClickDuringAnEntrysFadeOutStillOpensThatEntrysLink()
{
    AboutDialog window(nullptr, fastPace);
    LinkRecorder links(window);
    QVERIFY(openToFirstHold(window));
    QVERIFY(advanceTo(window, 6));

    int fadeOutSteps = 0;
    connect(&window, &AboutDialog::fadeStepped, &window, [&] {
        // After advanceTo, entry 6's fade-in is already done, so every step counted here belongs
        // to its fade-out. The click comes on the 30th step.
        if (window.currentEntry() == 6 && ++fadeOutSteps == 30)
            QTest::mouseClick(infoLabel(window), Qt::LeftButton);
    });
    QVERIFY(endHold(window));
    // All 64 fade-out steps of a linked entry still happen after the click, and the address is
    // still the one for entry 6.
    QCOMPARE(fadeOutSteps, 64);
    QCOMPARE(window.currentEntry(), 1);
    QCOMPARE(links.opened, QStringList{QStringLiteral("https://norvane.example/tonnix/register")});
}

void AboutDialogTest::theLogoOpensTheProductsPageWhateverEntryIsShown_data()
{
    QTest::addColumn<int>("entry");
    for (int entry = 1; entry <= 6; ++entry)
        QTest::addRow("entry %d", entry) << entry;
}

void AboutDialogTest::theLogoOpensTheProductsPageWhateverEntryIsShown()
{
    QFETCH(int, entry);

    AboutDialog window(nullptr, fastPace);
    LinkRecorder links(window);
    QVERIFY(openToFirstHold(window));
    QVERIFY(advanceTo(window, entry));

    QLabel *logo = logoButton(window);
    // The logo's cursor has the same hot spot as a link's, whatever entry the label shows.
    QCOMPARE(logo->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(logo->cursor().hotSpot(), QPoint(19, 4));
    QTest::mouseClick(logo, Qt::LeftButton);
    QCOMPARE(links.opened, QStringList{QStringLiteral("https://norvane.example/products")});
}

void AboutDialogTest::closingWhileAFadeStepWaitsEndsTheWaitDrawsNothingMoreAndExecReturns_data()
{
    QTest::addColumn<QString>("how");
    // OK and Enter accept the dialog; the close box and Escape reject it, as the comparison on
    // exec()'s result expects.
    QTest::newRow("OK button") << QStringLiteral("ok");
    QTest::newRow("Enter presses the default button") << QStringLiteral("enter");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("Escape") << QStringLiteral("escape");
}

void AboutDialogTest::closingWhileAFadeStepWaitsEndsTheWaitDrawsNothingMoreAndExecReturns()
{
    QFETCH(QString, how);

    // Every fade step waits for ever, so entry 1 has gone up but its first step is still
    // waiting when the window closes.
    auto dialog = std::make_unique<AboutDialog>(
        nullptr, [](int milliseconds) { return milliseconds == 1 ? Forever : 0; });
    // The pace maps each requested wait to the one used: a request of 1 ms becomes Forever, and
    // every other wait becomes 0.
    FadeRecorder recorder(*dialog);
    QTimer *timer = creditTimer(*dialog);
    QVERIFY(timer);

    QTimer closer;
    closer.setInterval(0);
    // Runs on each pass of the event loop until a fade-in step is pending and its wait has started
    // on the timer. It then stops itself so the window is closed only once.
    connect(&closer, &QTimer::timeout, dialog.get(), [&] {
        if (dialog->pendingStep().kind != CreditStep::Kind::FadeIn || !timer->isActive())
            return;
        closer.stop();
        if (how == QLatin1String("ok"))
            okButton(*dialog)->click();
        else if (how == QLatin1String("enter"))
            QTest::keyClick(dialog.get(), Qt::Key_Return);
        else if (how == QLatin1String("close"))
            dialog->close();
        else
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
    });
    closer.start();
    // Guards the test run against a wait that never ends.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // qFatal ends the whole test program, so a hung exec() fails instead of blocking the run.
    connect(&watchdog, &QTimer::timeout,
            [] { qFatal("the About window's exec() did not return"); });
    watchdog.start(20000);

    const int result = dialog->exec();
    watchdog.stop();

    QCOMPARE(result, how == QLatin1String("ok") || how == QLatin1String("enter")
                         ? int(QDialog::Accepted)
                         : int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    // The label still shows entry 1, and no step was ever emitted, because the first one was still
    // waiting when the window closed.
    QCOMPARE(infoLabel(*dialog)->text(), QStringLiteral("Tonnix\nVersion 2"));
    QVERIFY(recorder.steps.isEmpty());
    QVERIFY(!timer->isActive());
    // A closed window stays closed: showing it again starts no new wait.
    dialog->show();
    QCoreApplication::processEvents();
    QVERIFY(!timer->isActive());
    QVERIFY(recorder.steps.isEmpty());
    dialog->hide();

    // Destroys the dialog while the recorder, the timer pointer and the closer still exist, then
    // lets queued events run.
    dialog.reset();
    QCoreApplication::processEvents();
}

void AboutDialogTest::closingBetweenTwoStepsStopsTheFadeAtOnce()
{
    AboutDialog dialog(nullptr, fastPace);
    int stepsAfterClose = 0;
    bool closed = false;
    int steps = 0;
    connect(&dialog, &AboutDialog::fadeStepped, &dialog, [&] {
        if (closed) {
            ++stepsAfterClose;
            return;
        }
        // Step n of the plain fade-in has level 192 - 2(n - 1), so step 40 leaves the colour at
        // 114, as checked below.
        if (++steps == 40) {
            closed = true;
            okButton(dialog)->click();
        }
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // No wait is left running: not even one for the step after the one that closed the window.
    QVERIFY(!creditTimer(dialog)->isActive());
    // Gives any queued step a chance to arrive; the counters must show that none did.
    QCoreApplication::processEvents();
    QCOMPARE(steps, 40);
    QCOMPARE(stepsAfterClose, 0);
    QCOMPARE(dialog.creditColour(), QColor(114, 114, 114));
}

void AboutDialogTest::reopeningStartsTheCreditsAgainAtEntryOne()
{
    {
        AboutDialog first(nullptr, fastPace);
        QVERIFY(openToFirstHold(first));
        // The first window is left at entry 3 and destroyed when its block ends.
        QVERIFY(advanceTo(first, 3));
        first.close();
    }
    AboutDialog second(nullptr, fastPace);
    FadeRecorder recorder(second);
    // A new window must begin at entry 1, with nothing carried over from the first window's
    // progress.
    QCOMPARE(second.currentEntry(), 1);
    QVERIFY(openToFirstHold(second));
    QCOMPARE(recorder.steps.first().entry, 1);
    QCOMPARE(recorder.steps.last().entry, 1);
    QCOMPARE(infoLabel(second)->text(), QStringLiteral("Tonnix\nVersion 2"));
}

void AboutDialogTest::theCreditTextIsPaintedInItsCurrentColourAtItsPlaceAndSurvivesARepaint_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("secondLine");

    QTest::newRow("entry 1, black, two lines") << 1 << QColor(0, 0, 0) << true;
    // Entries 2 and 4 have an empty second line, so their second band must stay free of text.
    QTest::newRow("entry 2, black, one line") << 2 << QColor(0, 0, 0) << false;
    QTest::newRow("entry 4, blue underlined, one line") << 4 << QColor(0, 0, 255) << false;
    QTest::newRow("entry 6, blue underlined, two lines") << 6 << QColor(0, 0, 255) << true;
}

void AboutDialogTest::theCreditTextIsPaintedInItsCurrentColourAtItsPlaceAndSurvivesARepaint()
{
    QFETCH(int, entry);
    QFETCH(QColor, colour);
    QFETCH(bool, secondLine);

    AboutDialog window(nullptr, fastPace);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(waitForHold(window));
    QVERIFY(advanceTo(window, entry));

    // A grab paints the whole window afresh: the text comes back from the fade state.
    const QImage image = window.grab().toImage();
    // The lines' top-left corners are at (90, 3090) and (90, 3290) twips. The bands hold the
    // part of each line above its baseline that the other line's glyphs cannot reach.
    const QFontMetrics metrics(window.font());
    // At 15 twips per pixel, the tops 3090 and 3290 twips become 206 and 219 (3290 / 15 ≈ 219.3).
    // The left edge, 90 twips, becomes x 6.
    const int firstBaseline = 206 + metrics.ascent();
    const int secondBaseline = 219 + metrics.ascent();
    // The OK button, with its black caption, begins at x 231.
    const int textRight = 231;
    const QRect firstBand(6, 206, textRight - 6, firstBaseline - 206);
    // The second band starts below the first line's full height, so descenders of the first line
    // cannot be counted as the second line.
    const int secondTop = std::max(219, 206 + metrics.height());
    const QRect secondBand(6, secondTop, textRight - 6, secondBaseline - secondTop);
    // More than 10 pixels allows for a few stray pixels of the same colour.
    QVERIFY2(countTextPixels(image, firstBand, colour) > 10, "the first line is not drawn");
    QCOMPARE(countTextPixels(image, secondBand, colour) > 10, secondLine);
    // Nothing of the text strays to the left of its place or up towards the etched line.
    QCOMPARE(countTextPixels(image, QRect(0, 206, 6, 30), colour), 0);
    QCOMPARE(countTextPixels(image, QRect(0, 202, textRight, 4), colour), 0);
}

void AboutDialogTest::theEtchedLineRunsDarkAboveLightUnderThePicture()
{
    AboutDialog window(nullptr, fastPace);
    window.show();
    const QImage image = window.grab().toImage();
    // Left edge, middle and right edge of the 300-pixel width: row 200 must be dark grey 128 and
    // row 201 the palette's Light colour.
    for (int x : {0, 150, 299}) {
        QCOMPARE(image.pixelColor(x, 200), QColor(128, 128, 128));
        QCOMPARE(image.pixelColor(x, 201), window.palette().color(QPalette::Light));
    }
    // A point below the text and left of OK must show only the background grey.
    QCOMPARE(image.pixelColor(2, 230), QColor(192, 192, 192));
}

void AboutDialogTest::aFadeStepRepaintsOnlyTheCreditText()
{
    struct PaintSpy : QObject {
        QRegion painted;
        bool watching = true;
        // Adds up every paint region the window receives. Returning false lets the window paint as
        // usual.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (watching && event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    };

    AboutDialog window(nullptr, fastPace);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(waitForHold(window));
    // Paints still pending from showing the window run here, before the filter is installed, so
    // they are not counted.
    QCoreApplication::processEvents();

    // Watches the window's painting from the end of the hold to the first step of the fade-out.
    PaintSpy spy;
    window.installEventFilter(&spy);
    int steps = 0;
    connect(&window, &AboutDialog::fadeStepped, &window, [&] {
        // Watching ends at the first fade-out step's signal, so the region covers the painting
        // from the end of the hold up to that point.
        if (++steps == 1)
            spy.watching = false;
    });
    QVERIFY(cutHoldShort(window));
    QVERIFY(runUntil([&] { return steps >= 1; }));
    window.removeEventFilter(&spy);

    QVERIFY(!spy.painted.isEmpty());
    const QRect bounds = spy.painted.boundingRect();
    // Every painted area must lie inside the credit text's rectangle, below y 206 and less than 40
    // pixels high.
    QVERIFY2(window.creditRect().contains(bounds), "painted outside the credit text");
    QVERIFY(bounds.top() >= 206);
    QVERIFY(bounds.height() < 40);
}

void AboutDialogTest::withTheCreditPaceAnEntryFadesInHoldsAndFadesOutAtAPaceThePlayerCanFollow()
{
    // Entry 1 on the real clock, from the window opening to the first step of entry 2. A fade of
    // 97 ticks of 15.625 ms takes 1.52 s; the lower bounds catch a step that skips its wait or a
    // hold cut short, the upper ones only one that crawls.
    struct TimedStep {
        qint64 at = 0;
        int entry = 0;
    };
    // Built with the default pace, unlike the other tests, so the real timings are measured.
    AboutDialog window;
    window.setLinkOpener({});
    QElapsedTimer clock;
    QList<TimedStep> steps;
    connect(&window, &AboutDialog::fadeStepped, &window, [&] {
        steps.append({clock.elapsed(), window.currentEntry()});
    });
    clock.start();
    QVERIFY(openToFirstHold(window, 20000));
    // At the first hold exactly the 97 fade-in steps have been emitted, and the hold timer is set
    // to 1500 ms.
    QCOMPARE(steps.size(), 97);
    QCOMPARE(creditTimer(window)->interval(), 1500);
    QVERIFY(runUntil([&] { return !steps.isEmpty() && steps.last().entry == 2; }, 20000));
    // Entry 1 in, held, out; the first step of entry 2.
    QCOMPARE(steps.size(), 97 + 97 + 1);

    const auto between = [&](int from, int to) { return steps[to].at - steps[from].at; };
    const auto within = [](qint64 elapsed, qint64 least, qint64 most) {
        return elapsed >= least && elapsed < most;
    };
    // The whole timeline is printed whenever one bound fails, so one run shows every interval.
    const QString timeline = QStringLiteral("in at %1 ms, out from %2 to %3 ms, entry 2 at %4 ms")
                                 .arg(steps[96].at)
                                 .arg(steps[97].at)
                                 .arg(steps[193].at)
                                 .arg(steps[194].at);
    // 97 ticks of 15.625 ms come to about 1516 ms; the lower bound of 1300 allows for timer
    // jitter.
    QVERIFY2(within(steps[96].at, 1300, 10000), qPrintable(timeline));
    // The hold is counted from the end of the fade-in; the fade-out's first step is a tick later.
    QVERIFY2(within(between(96, 97), 1450, 10000), qPrintable(timeline));
    // From the fade-out's first step to its last there are 96 ticks, about 1500 ms.
    QVERIFY2(within(between(97, 193), 1300, 10000), qPrintable(timeline));
    // The pause between two entries, and a tick to the next entry's first step.
    QVERIFY2(within(between(193, 194), 50, 5000), qPrintable(timeline));
}

QTEST_MAIN(AboutDialogTest)
#include "test_about_dialog.moc"
