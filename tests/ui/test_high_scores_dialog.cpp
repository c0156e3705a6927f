/*
 * Tests of the high-scores dialog. Each test builds a HighScoresDialog over a HighScoreTable and
 * finds its labels and button by object name. The checks cover the window's flags and size, the
 * title for each PressTime, each row's colours, font and place, the entries shown, and how a long
 * name shrinks. Screen checks grab the dialog and compare it pixel by pixel with the bare
 * highscores.png resource; inkWithin finds where text was drawn over it. The last test closes the
 * dialog in four ways.
 */
#include "core/scores/HighScoreTable.h"
#include "ui/dialogs/HighScoresDialog.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <cstdlib>

using namespace tonnix;

namespace {

// Looks up row i's name label by its object name "Name2_<i>". It returns null when no such label
// exists, and most callers dereference it directly, so they rely on every row 0 to Rows-1 having
// one.
QLabel *nameLabel(const QWidget &form, int i)
{
    return form.findChild<QLabel *>(QStringLiteral("Name2_%1").arg(i));
}

// Same lookup for row i's score label, named "Score_<i>".
QLabel *scoreLabel(const QWidget &form, int i)
{
    return form.findChild<QLabel *>(QStringLiteral("Score_%1").arg(i));
}

// The smallest rectangle within `area` where the grab differs plainly from the bare picture: the
// ink of the text drawn there.
QRect inkWithin(const QImage &shown, const QImage &picture, const QRect &area)
{
    // Starts as a null rectangle. Each `|=` with a 1x1 rectangle grows it to the bounding box of
    // the differing pixels, so it stays empty when nothing in the area differs, which callers
    // check.
    QRect ink;
    // QRect's right() and bottom() are inclusive, so both loops use <= to cover the area's last
    // row and column.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor a(shown.pixel(x, y)), b(picture.pixel(x, y));
            // Sum of the per-channel gaps, from 0 to 765. Yellow text (255,255,0) over black gives
            // 510 and counts as ink; faint antialiased edge pixels that stay within 90 of the
            // picture are left out.
            const int difference = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                                   + std::abs(a.blue() - b.blue());
            if (difference > 90)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

class HighScoresDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Declaring `main` before `form` makes the dialog, a stack object with a parent, be destroyed
    // first. Reversing them would let `main` delete a stack object.
    void windowIsAFixedDialogWithOnlyACloseButton()
    {
        QWidget main;
        HighScoreTable table;
        HighScoresDialog form(table, &main);
        QCOMPARE(form.windowTitle(), QStringLiteral("High Scores"));
        // The fixed 410x410 size matches the picture that
        // emptyTableShowsOnlyThePictureAndTheButton compares it with.
        QCOMPARE(form.size(), QSize(410, 410));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.windowType(), Qt::Dialog);
        QCOMPARE(form.parentWidget(), &main);
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

        auto *ok = form.findChild<QPushButton *>(QStringLiteral("OKButton"));
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("&OK"));
    }

    // Only the standard time keeps the bare title; each other PressTime adds its own suffix.
    void theTitleNamesATimePerPressOtherThanTheStandard_data()
    {
        QTest::addColumn<PressTime>("time");
        QTest::addColumn<QString>("title");
        QTest::newRow("2.5 s") << PressTime::Standard << "High Scores";
        QTest::newRow("5 s") << PressTime::FiveSeconds << "High Scores (5 s per press)";
        QTest::newRow("10 s") << PressTime::TenSeconds << "High Scores (10 s per press)";
        QTest::newRow("no limit") << PressTime::NoLimit << "High Scores (no time limit)";
    }

    void theTitleNamesATimePerPressOtherThanTheStandard()
    {
        QFETCH(PressTime, time);
        QFETCH(QString, title);
        HighScoreTable table(time);
        // One entry is set so the test also shows that a non-standard table's contents still reach
        // the labels.
        table.setEntry(0, QStringLiteral("Kim"), 30);
        HighScoresDialog form(table, nullptr);
        QCOMPARE(form.windowTitle(), title);
        QCOMPARE(nameLabel(form, 0)->text(), QStringLiteral("Kim"));
    }

    void labelsOfEachRowShowInTheirColoursAndFont_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QColor>("nameColour");
        QTest::addColumn<QColor>("scoreColour");
        const QColor yellow(255, 255, 0), blue(0, 0, 255), green(0, 255, 0), red(255, 0, 0);
        // Rows 0 to 4 get a yellow name and a green score, the rest blue and red. For example, row
        // 7 expects name (0,0,255) and score (255,0,0).
        for (int i = 0; i < HighScoresDialog::Rows; ++i)
            QTest::addRow("row %d", i) << i << (i < 5 ? yellow : blue) << (i < 5 ? green : red);
    }

    void labelsOfEachRowShowInTheirColoursAndFont()
    {
        QFETCH(int, row);
        QFETCH(QColor, nameColour);
        QFETCH(QColor, scoreColour);
        HighScoreTable table;
        HighScoresDialog form(table, nullptr);
        QLabel *name = nameLabel(form, row);
        QLabel *score = scoreLabel(form, row);
        QVERIFY(name);
        QVERIFY(score);

        // Each text stands on the quarter of the picture its colour contrasts with: the cross
        // between the quarters is pixel columns and rows 204 and 205.
        const QRect nameArea = name->geometry();
        const QRect scoreArea = score->geometry();
        QVERIFY(nameArea.right() < 204 && scoreArea.left() > 205);
        for (const QRect &area : {nameArea, scoreArea})
            QVERIFY(row < 5 ? area.bottom() < 204 : area.top() > 205);
        // Names are right-aligned and scores left-aligned, so the two texts of a row close in on
        // the cross from either side.
        QVERIFY(name->alignment().testFlag(Qt::AlignRight));
        QVERIFY(score->alignment().testFlag(Qt::AlignLeft));
        QCOMPARE(name->palette().color(QPalette::WindowText), nameColour);
        QCOMPARE(score->palette().color(QPalette::WindowText), scoreColour);
        for (QLabel *label : {name, score}) {
            // No filled background, so the picture shows around the glyphs; the pixel tests depend
            // on this.
            QVERIFY(!label->autoFillBackground());
            QCOMPARE(label->font().pixelSize(), 27);
            QVERIFY(label->font().bold());
            // QFontInfo reports the face actually resolved rather than the one asked for, so
            // either serif is accepted. The failure message names the face found.
            const QString family = QFontInfo(label->font()).family();
            QVERIFY2(family == QStringLiteral("Times New Roman")
                         || family == QStringLiteral("Liberation Serif"),
                     qPrintable(family));
        }
    }

    void entriesFollowTheDisplayRule()
    {
        HighScoreTable table;
        table.setEntry(0, QStringLiteral("Bob"), 15);
        table.setEntry(1, QStringLiteral("  Eve"), 12);
        // Row 1 expects its leading spaces dropped, row 2 empties both texts, and row 3, with no
        // name but score 7, shows only the score.
        table.setEntry(2, QStringLiteral("Ghost"), 0); // a name with score 0 is an empty entry
        table.setEntry(3, QString(), 7);
        // An eight-letter name that fills the whole field is still shown in full.
        table.setEntry(6, QStringLiteral("Maxwell8"), 100);
        HighScoresDialog form(table, nullptr);

        const QStringList names{"Bob", "Eve", "", "", "", "", "Maxwell8", "", "", ""};
        const QStringList scores{"15", "12", "", "7", "", "", "100", "", "", ""};
        for (int i = 0; i < HighScoresDialog::Rows; ++i) {
            QCOMPARE(nameLabel(form, i)->text(), names[i]);
            QCOMPARE(scoreLabel(form, i)->text(), scores[i]);
        }
    }

    void emptyTableShowsOnlyThePictureAndTheButton()
    {
        HighScoreTable table;
        HighScoresDialog form(table, nullptr);
        for (int i = 0; i < HighScoresDialog::Rows; ++i) {
            QCOMPARE(nameLabel(form, i)->text(), QString());
            QCOMPARE(scoreLabel(form, i)->text(), QString());
        }

        // Everywhere but under the button the window shows the picture unscaled at its corner,
        // or black where there is no picture.
        QImage picture(QStringLiteral(":/pictures/highscores.png"));
        // Without the resource, the window is expected to be black wherever the picture would be.
        if (picture.isNull()) {
            picture = QImage(410, 410, QImage::Format_RGB32);
            picture.fill(Qt::black);
        }
        QCOMPARE(picture.size(), QSize(410, 410));
        const QImage shown = form.grab().toImage();
        const QRect button = form.findChild<QPushButton *>(QStringLiteral("OKButton"))->geometry();
        int compared = 0;
        // Samples every 7th pixel: 59 x 59 = 3481 points. The bound at the end means the skipped
        // button area can hold only a few hundred of them.
        for (int y = 0; y < 410; y += 7) {
            for (int x = 0; x < 410; x += 7) {
                if (button.contains(x, y))
                    continue;
                // QColor built from a QRgb ignores alpha, so only the colour channels are
                // compared.
                QCOMPARE(QColor(shown.pixel(x, y)).rgb(), QColor(picture.pixel(x, y)).rgb());
                ++compared;
            }
        }
        QVERIFY(compared > 3000);
    }

    void everyNameShowsWholeOnTheLineOfItsScore_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("smaller");
        // Eight W or M letters overflow a name field at 27 px, in both the top and the bottom
        // half; "Maxwell" fits.
        QTest::newRow("eight wide letters, top") << 0 << QStringLiteral("WWWWWWWW") << true;
        QTest::newRow("eight wide letters, lower") << 9 << QStringLiteral("MMMMMMMM") << true;
        QTest::newRow("a name that fits") << 3 << QStringLiteral("Maxwell") << false;
    }

    void everyNameShowsWholeOnTheLineOfItsScore()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(bool, smaller);
        HighScoreTable table;
        table.setEntry(row, name, 42);
        HighScoresDialog form(table, nullptr);
        const QLabel *label = nameLabel(form, row);
        QCOMPARE(label->text(), name);

        // As large as the place allows: the table's own size when the name fits it, else the
        // largest smaller one that fits.
        const QFont font = label->font();
        const int width = label->contentsRect().width();
        // The name must fit the label's contents width at the size it was given.
        QVERIFY(QFontMetrics(font).horizontalAdvance(name) <= width);
        QCOMPARE(font.pixelSize() < 27, smaller);
        // Largest size that fits: for example, if the name was shrunk to 22 px, the same name at
        // 23 px must overflow the width.
        if (smaller) {
            QFont larger = font;
            larger.setPixelSize(font.pixelSize() + 1);
            QVERIFY(QFontMetrics(larger).horizontalAdvance(name) > width);
        }
        // The other names keep the table's size.
        QCOMPARE(nameLabel(form, row == 0 ? 1 : 0)->font().pixelSize(), 27);

        // On the screen: no glyph cut at the place's left edge, and the letters stand on the
        // same line as the score's digits.
        const QImage picture = QImage(QStringLiteral(":/pictures/highscores.png"))
                                   .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(410, 410));
        const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect place = label->geometry();
        const QRect nameInk = inkWithin(shown, picture, place);
        QVERIFY(!nameInk.isEmpty());
        // Ink that begins exactly at the place's left edge would mean the first glyph was clipped.
        QVERIFY2(nameInk.left() > place.left(),
                 qPrintable(QStringLiteral("ink from x %1, the place from x %2")
                                .arg(nameInk.left())
                                .arg(place.left())));
        const QRect scoreInk = inkWithin(shown, picture, scoreLabel(form, row)->geometry());
        QVERIFY(!scoreInk.isEmpty());
        // None of these names or the digits of 42 have descenders, so ink bottoms within one pixel
        // mean the two texts share a baseline.
        QVERIFY2(std::abs(nameInk.bottom() - scoreInk.bottom()) <= 1,
                 qPrintable(QStringLiteral("the name ends at y %1, the score at y %2")
                                .arg(nameInk.bottom())
                                .arg(scoreInk.bottom())));
    }

    void okButtonEscapeAndTheCloseButtonCloseTheWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK button") << "ok";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("close button") << "frame";
    }

    void okButtonEscapeAndTheCloseButtonCloseTheWindow()
    {
        QFETCH(QString, how);
        HighScoreTable table;
        HighScoresDialog form(table, nullptr);
        form.show();
        form.activateWindow(); // without a window manager nothing else activates it
        // Keys are sent to the focused widget, so the window must be active before any key row
        // runs.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        if (how == u"ok")
            QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("OKButton")),
                              Qt::LeftButton);
        else if (how == u"escape")
            QTest::keyClick(&form, Qt::Key_Escape);
        else if (how == u"enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QVERIFY(form.windowHandle()->close());
        // Each of the four ways must leave the dialog hidden.
        QVERIFY(!form.isVisible());
    }
};

// Generates main(), which creates the application object the widgets need.
QTEST_MAIN(HighScoresDialogTest)
#include "test_high_scores_dialog.moc"
