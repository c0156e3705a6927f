/*
 * Tests of the name-entry window as the game's ending opens it for a pending score of 15. The
 * Fixture writes a known ten-entry table to a settings file in a temporary folder, loads the same
 * table into memory and hands both to a GameEnding over a bare parent widget. Tests then type or
 * paste into the window and press Enter or OK. ModalWatcher callbacks catch the message boxes and
 * table windows that open afterwards, record what they showed and close them. The checks cover the
 * window's look, the eight-character limit, refusal of an empty name, storing and writing the
 * entry, failure messages and the order in which the windows close.
 */
#include "core/scores/HighScoreTable.h"
#include "core/scores/Settings.h"
#include "core/sound/Clips.h"
#include "core/sound/SoundOption.h"
#include "support/ModalWatcher.h"
#include "support/RecordingClipPlayback.h"
#include "support/TableContents.h"
#include "support/TestFiles.h"
#include "ui/GameEnding.h"
#include "ui/dialogs/HighScoresDialog.h"
#include "ui/dialogs/NameEntryDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace tonnix;
using tonnix::fakes::RecordingClipPlayback;
using tonnix::testing::ModalWatcher;
using tonnix::testing::SmallDisk;

namespace {

// Before a second thread starts: the full-disk case mounts a small disk of its own.
const bool ownMounts = (SmallDisk::inOwnMountNamespace = testing::enterOwnMountNamespace());

// Entries 20, 15, 15, 10, 9 ... 4; a score of 15 waiting for a name goes to index 1.
const QList<int> oldScores{20, 15, 15, 10, 9, 8, 7, 6, 5, 4};
// Once this entry is filled, the two old 15s move to indices 2 and 3, and Old9 (score 4) falls off
// the end, which is why the last name shown is Old8.
const PendingHighScore fifteen{1, 15};

// Builds the settings text for the old table: "[HighScores]", then NameN=OldN and
// ScoreN=<oldScores[N]> for each index. HighScoreCount must not exceed the ten values in
// oldScores.
QByteArray oldTableText()
{
    QByteArray text = "[HighScores]\n";
    for (int i = 0; i < HighScoreCount; ++i) {
        text += "Name" + QByteArray::number(i) + "=Old" + QByteArray::number(i) + "\n";
        text += "Score" + QByteArray::number(i) + "=" + QByteArray::number(oldScores[i]) + "\n";
    }
    return text;
}

// The same table as oldTableText, built in memory. Tests compare f.table against it to prove that
// a refused or cancelled entry changed nothing.
HighScoreTable oldTable()
{
    QStringList names;
    for (int i = 0; i < HighScoreCount; ++i)
        names << QStringLiteral("Old%1").arg(i);
    return testing::tableOf(names, oldScores);
}

// Types text as a keyboard would, one key press per character; unlike QTest::keyClicks this
// also works for letters beyond ASCII.
void typeText(QWidget *widget, const QString &text)
{
    // Steps by UTF-16 code units. A high surrogate takes its partner with it, so a character
    // beyond the BMP is sent as one key event and never as two halves.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype units = text[i].isHighSurrogate() ? 2 : 1;
        const QString character = text.mid(i, units);
        i += units;
        // Key_unknown with text: the line edit inserts the event's text, so no key code is needed
        // for letters that have none.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
    }
}

// What the table window showed while it was up.
struct TableWindowSeen {
    QStringList names;
    QStringList scores;
    // Whether the name window was still visible while this table window was up. This shows that
    // the name window closes only after the table window.
    bool highScoreWindowStillOpen = false;
};

} // namespace

// Each test builds its own Fixture, or its own widgets, so no window, file or watcher is carried
// over from one test to the next.
class NameEntryDialogTest : public QObject {
    Q_OBJECT

    // The game as it stands when a score of 15 waits for its name: the table loaded from the
    // settings file at the start, and the name window opened by the game's ending.
    struct Fixture {
        // Owns the folder holding TONNIX.INI. It is removed with the Fixture, so each test starts
        // from a fresh file.
        QTemporaryDir dir;
        // Starts equal to the file's contents, as if it had been loaded at the start of the game.
        HighScoreTable table = oldTable();
        RecordingClipPlayback clips;
        SoundOption sound;
        // The parent of every window the ending opens; open() finds the name window among its
        // children.
        QWidget main;
        std::unique_ptr<GameEnding> ending;
        // A QPointer becomes null once the dialog is deleted, so checks such as !f.window ||
        // !f.window->isVisible() hold whether the window was hidden or destroyed.
        QPointer<NameEntryDialog> window;

        // Writes the old table before any test runs, so loads, saves and comparisons of the file
        // all start from known bytes.
        Fixture() { testing::writeBytes(path(), oldTableText()); }

        QString path() const { return dir.filePath(QStringLiteral("TONNIX.INI")); }
        // An empty settingsPath means the Fixture's own file; the failure test passes a blocked
        // path or one on a small disk instead.
        void open(const QString &settingsPath = {})
        {
            ending = std::make_unique<GameEnding>(
                main, table, settingsPath.isEmpty() ? path() : settingsPath, clips, sound);
            // The reason text ends up in the window's "reason" label; fifteen places the entry at
            // index 1.
            ending->showNewHighScore(QStringLiteral("Too slow!"), fifteen);
            window = main.findChild<NameEntryDialog *>();
            window->activateWindow(); // without a window manager nothing else activates it
        }
        QLineEdit *nameBox() const
        {
            return window->findChild<QLineEdit *>(QStringLiteral("name1"));
        }
        QPushButton *okButton() const
        {
            return window->findChild<QPushButton *>(QStringLiteral("OKButton"));
        }
    };

    // Records each table window that opens, then closes it with its OK button.
    static std::unique_ptr<ModalWatcher> closeTableWindows(
        QList<TableWindowSeen> &seen, QPointer<NameEntryDialog> highScoreWindow)
    {
        // seen is captured by reference, so it must outlive the returned watcher; every caller
        // declares seen before the watcher. The QPointer is copied and may be null by the time a
        // table window opens, hence the check before isVisible.
        return std::make_unique<ModalWatcher>([&seen, highScoreWindow](QWidget *modal) {
            // Only table windows are recorded; any other modal window gets false.
            auto *form = qobject_cast<HighScoresDialog *>(modal);
            if (!form)
                return false;
            TableWindowSeen view;
            // Reads the Rows name and score labels of the table window, so tests see exactly what
            // a player would have seen.
            for (int i = 0; i < HighScoresDialog::Rows; ++i) {
                view.names << form->findChild<QLabel *>(QStringLiteral("Name2_%1").arg(i))->text();
                view.scores << form->findChild<QLabel *>(QStringLiteral("Score_%1").arg(i))->text();
            }
            view.highScoreWindowStillOpen = highScoreWindow && highScoreWindow->isVisible();
            seen << view;
            // Pressing OK here is what lets the ending go on; without it the table window would
            // stay open and the QTRY checks would time out.
            QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("OKButton")),
                              Qt::LeftButton);
            return true;
        });
    }

private Q_SLOTS:
    void windowIsAFixedTonnixDialogWithoutFrameButtons()
    {
        Fixture f;
        f.open();
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Tonnix"));
        QCOMPARE(f.window->size(), QSize(257, 105));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
        QCOMPARE(f.window->windowType(), Qt::Dialog);
        QCOMPARE(f.window->parentWidget(), &f.main);
        const Qt::WindowFlags flags = f.window->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QCOMPARE(f.window->font().pixelSize(), 11);
        QVERIFY(f.window->font().bold());
    }

    void textsAreCentredAndTheNameBoxStartsEmptyWithTheFocus()
    {
        Fixture f;
        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        auto *reason = f.window->findChild<QLabel *>(QStringLiteral("reason"));
        auto *question = f.window->findChild<QLabel *>(QStringLiteral("Label1"));
        QCOMPARE(reason->text(), QStringLiteral("Too slow!"));
        QVERIFY(reason->alignment().testFlag(Qt::AlignHCenter));
        QCOMPARE(question->text(),
                 QStringLiteral("That's a new high score! Please enter your name:"));
        QVERIFY(question->alignment().testFlag(Qt::AlignHCenter));
        QVERIFY(question->wordWrap());
        // The & marks O as the button's mnemonic.
        QCOMPARE(f.okButton()->text(), QStringLiteral("&OK"));
        QCOMPARE(f.nameBox()->text(), QString());
        QCOMPARE(QApplication::focusWidget(), f.nameBox());
        // Tab leaves the name box for OK, so the tab order is name box, then button.
        QTest::keyClick(f.nameBox(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.okButton());
    }

    void questionStaysClearOfTheNameBox()
    {
        // Compares the height the question needs at its present width with the gap between its top
        // and the name box's top; a wrapped second line that did not fit would end up under the
        // box.
        Fixture f;
        f.open();
        auto *question = f.window->findChild<QLabel *>(QStringLiteral("Label1"));
        // The name box starts 18 pixels below the label's top and would hide a second line.
        QVERIFY2(question->heightForWidth(question->width()) <= f.nameBox()->y() - question->y(),
                 qPrintable(QString::number(question->heightForWidth(question->width()))));
    }

    void escapeAndCloseRequestsLeaveTheWindowOpen()
    {
        Fixture f;
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(f.window));
        // Neither Escape nor a close request from the window system or from code may dismiss the
        // window. Both close() calls return false, and the table stays as loaded.
        QTest::keyClick(f.nameBox(), Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.window->windowHandle()->close());
        QVERIFY(!f.window->close());
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.table, oldTable());
    }

    void nameBoxTakesAtMostEightCharacters_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Eleven letters typed, only the first eight stay.
        QTest::newRow("typed") << false << "Christopher"
                               << "Christop";
        QTest::newRow("typed exactly eight") << false << "Maxwell8"
                                             << "Maxwell8";
        // Nine accented letters give eight: the ñ is refused because the box is full.
        QTest::newRow("typed accented letters count as characters")
            << false << QStringLiteral("ÄÖÜßéèàçñ") << QStringLiteral("ÄÖÜßéèàç");
        QTest::newRow("pasted") << true << "Alexander the Great"
                                << "Alexande";
        QTest::newRow("pasted accented letters")
            << true << QStringLiteral("Zoë Ångström") << QStringLiteral("Zoë Ångs");
        // Ann plus one character beyond the BMP is four characters and five code units, which
        // fits.
        QTest::newRow("typed character beyond the BMP fits when there is room")
            << false << QStringLiteral("Ann\U0001F600") << QStringLiteral("Ann\U0001F600");
        // After seven letters only one code unit is free, and the emoji needs two. It is dropped
        // whole rather than leaving half a surrogate pair.
        QTest::newRow("pasted character beyond the BMP is not cut in half")
            << true << QStringLiteral("Abcdefg\U0001F600") << QStringLiteral("Abcdefg");
        // A line break would end the name's line in the settings file.
        QTest::newRow("pasted line breaks are dropped")
            << true << QStringLiteral("An\nn\r\nBo") << QStringLiteral("AnnBo");
        QTest::newRow("pasted Unicode line separators are dropped")
            << true << QStringLiteral("A\u2028b\u2029c\u0085d") << QStringLiteral("Abcd");
        QTest::newRow("pasted vertical tab and form feed are dropped")
            << true << QStringLiteral("e\vf\fg") << QStringLiteral("efg");
    }

    void nameBoxTakesAtMostEightCharacters()
    {
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        Fixture f;
        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        // Pasting goes through the clipboard and the platform's Paste shortcut, so the box's
        // handling of inserted text is tested as well as that of typed keys.
        if (paste) {
            QApplication::clipboard()->setText(input);
            QTest::keySequence(f.nameBox(), QKeySequence::Paste);
        } else {
            // typeText sends one event per character, so each character meets the length limit on
            // its own.
            typeText(f.nameBox(), input);
        }
        QCOMPARE(f.nameBox()->text(), expected);
    }

    void theWholeNameShowsInTheBox_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("smaller");
        // Eight W's still fit at the box's own font size.
        QTest::newRow("eight wide letters fit") << QStringLiteral("WWWWWWWW") << false;
        // Eight of this sign are wider than the box, so the font must shrink; three fit at the
        // normal size.
        QTest::newRow("eight wider signs") << QStringLiteral("‱‱‱‱‱‱‱‱") << true;
        QTest::newRow("three of them fit") << QStringLiteral("‱‱‱") << false;
    }

    // A name wider than the box would scroll its start out of sight as it is typed; it shows
    // whole, in a smaller font, and the box's own font comes back when it is shortened.
    void theWholeNameShowsInTheBox()
    {
        QFETCH(QString, name);
        QFETCH(bool, smaller);
        Fixture f;
        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        QLineEdit *box = f.nameBox();
        const int ownSize = QFontInfo(box->font()).pixelSize();
        typeText(box, name);
        QCOMPARE(box->text(), name);

        // With the cursor after the last character the first is still at the box's left edge,
        // and with the cursor before the first the last is still at its right edge. The box
        // scrolls its text when it draws it.
        const int middle = box->height() / 2;
        // The box works out its scroll offset when it draws, so each check of a cursor position
        // follows a repaint.
        box->repaint();
        // x = 1 is just inside the left edge: position 0 there means the first character has not
        // scrolled out of sight.
        QCOMPARE(box->cursorPositionAt(QPoint(1, middle)), 0);
        QTest::keyClick(box, Qt::Key_Home);
        box->repaint();
        // With the cursor moved to the start, the right edge must still map to the position after
        // the last character, so the whole name is in view from either end.
        QCOMPARE(box->cursorPositionAt(QPoint(box->width() - 2, middle)), name.size());
        QCOMPARE(QFontInfo(box->font()).pixelSize() < ownSize, smaller);

        QTest::keyClick(box, Qt::Key_End);
        // Deletes back to a single character; at that length the box's own font size must come
        // back.
        for (qsizetype i = 1; i < name.size(); ++i)
            QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text().size(), 1);
        QCOMPARE(QFontInfo(box->font()).pixelSize(), ownSize);
    }

    void emptyNameIsRefusedWithAMessageAndTheFocusBackInTheBox_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("Enter in the name box") << true;
        QTest::newRow("OK button") << false;
    }

    void emptyNameIsRefusedWithAMessageAndTheFocusBackInTheBox()
    {
        QFETCH(bool, byEnter);
        Fixture f;
        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.window));

        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // Records the message box's text, title, icon and buttons, then presses its OK, so the
        // test can check them after the box is gone.
        ModalWatcher watcher([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = box->standardButtons();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return true;
        });
        if (byEnter)
            QTest::keyClick(f.nameBox(), Qt::Key_Return);
        else
            QTest::mouseClick(f.okButton(), Qt::LeftButton);

        QTRY_COMPARE(watcher.handled, 1);
        QCOMPARE(text, QStringLiteral("Please enter your name"));
        QCOMPARE(title, QStringLiteral("Tonnix"));
        QCOMPARE(icon, QMessageBox::Information);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(f.window->isVisible());
        // The window's own focus: the platform decides when the window is active again.
        QCOMPARE(f.window->focusWidget(), f.nameBox());
        QCOMPARE(f.table, oldTable());
        // No clip played and the file's bytes unchanged: an empty name neither stores, writes nor
        // sounds anything.
        QVERIFY(f.clips.calls.empty());
        QCOMPARE(testing::readBytes(f.path()), oldTableText());
    }

    void confirmedNameIsStoredWrittenAndShownInItsPlace_data()
    {
        QTest::addColumn<Sound>("soundSetting");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("fanfare");
        // The fanfare plays only when the sound option is On, whichever way the name is confirmed.
        QTest::newRow("sound on, Enter") << Sound::On << true << true;
        QTest::newRow("sound on, OK button") << Sound::On << false << true;
        QTest::newRow("sound off, Enter") << Sound::Off << true << false;
        QTest::newRow("sound off, OK button") << Sound::Off << false << false;
    }

    void confirmedNameIsStoredWrittenAndShownInItsPlace()
    {
        QFETCH(Sound, soundSetting);
        QFETCH(bool, byEnter);
        QFETCH(bool, fanfare);
        Fixture f;
        f.sound.setting = soundSetting;
        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.window));

        QList<TableWindowSeen> seen;
        auto watcher = closeTableWindows(seen, f.window);
        // Counts the ending's finished signal; it must fire only once the table window has closed.
        QSignalSpy ended(f.ending.get(), &GameEnding::finished);
        QTest::keyClicks(f.nameBox(), QStringLiteral("Zed"));
        if (byEnter)
            QTest::keyClick(f.nameBox(), Qt::Key_Return);
        else
            QTest::mouseClick(f.okButton(), Qt::LeftButton);

        // The table window showed the new entry above both old 15s, and only after it closed
        // did the high-score window close.
        QTRY_COMPARE(seen.size(), 1);
        // The new 15 goes in at index 1, above both old 15s, which shift to indices 2 and 3.
        QCOMPARE(seen[0].names.mid(0, 4), QStringList({"Old0", "Zed", "Old1", "Old2"}));
        QCOMPARE(seen[0].scores.mid(0, 4), QStringList({"20", "15", "15", "15"}));
        QCOMPARE(seen[0].names.last(), QStringLiteral("Old8"));
        QVERIFY(seen[0].highScoreWindowStillOpen);
        QTRY_VERIFY(!f.window || !f.window->isVisible());
        QCOMPARE(ended.size(), 1);

        QCOMPARE(f.clips.calls.size(), fanfare ? size_t(1) : size_t(0));
        if (fanfare) {
            QCOMPARE(f.clips.calls[0].clip, Clip::HighScore);
            // Asynchronous, so playing the fanfare does not hold up the table window.
            QVERIFY(f.clips.calls[0].mode == ClipMode::Asynchronous);
        }

        // Reading the file back into a fresh table and comparing it with the in-memory one shows
        // that the entry was written as stored.
        HighScoreTable stored;
        loadSettings(f.path(), stored);
        QCOMPARE(stored, f.table);
        QCOMPARE(stored.displayName(1), QStringLiteral("Zed"));
    }

    void onePressOfEnterCommitsOnce()
    {
        Fixture f;
        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        QList<TableWindowSeen> seen;
        auto watcher = closeTableWindows(seen, f.window);
        QTest::keyClicks(f.nameBox(), QStringLiteral("Once"));
        QTest::keyClick(f.nameBox(), Qt::Key_Enter); // the keypad's Enter commits as Return does

        QTRY_COMPARE(seen.size(), 1);
        // One clip call: a single Enter leads to one commit and one fanfare.
        QCOMPARE(f.clips.calls.size(), size_t(1));
        // A second insertion would have pushed a second "Once" in.
        QCOMPARE(f.table.displayName(1), QStringLiteral("Once"));
        QCOMPARE(f.table.displayName(2), QStringLiteral("Old1"));
    }

    void blankNameIsStoredAsAnEmptyName()
    {
        Fixture f;
        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        QList<TableWindowSeen> seen;
        auto watcher = closeTableWindows(seen, f.window);
        // Three spaces are not refused like an empty name; they are stored, and the name shows as
        // empty.
        QTest::keyClicks(f.nameBox(), QStringLiteral("   "));
        QTest::keyClick(f.nameBox(), Qt::Key_Return);

        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen[0].names[1], QString());
        QCOMPARE(seen[0].scores[1], QStringLiteral("15"));
        // Only the trimmed field is checked, so blanks that may still be kept in the stored field
        // do not fail the test.
        QCOMPARE(f.table.nameField(1).trimmed(), QString());
        QCOMPARE(f.table.score(1), qint16(15));
        QTRY_VERIFY(!f.window || !f.window->isVisible());
    }

    void aScoreThatCannotBeSavedIsShownAndTheMessageSaysWhereAndWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Each reason must appear in the warning's text.
        QTest::newRow("a file where the folder should be") << "blocked"
                                                           << "could not be made";
        QTest::newRow("read-only file") << "readonly"
                                        << "The file is read-only";
        QTest::newRow("disk full") << "full"
                                   << "No space left on device";
    }

    void aScoreThatCannotBeSavedIsShownAndTheMessageSaysWhereAndWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Fixture f;
        QString settingsPath = f.path();
        std::unique_ptr<SmallDisk> disk;
        if (kind == "blocked") {
            // Puts the settings file under the path of an existing file, so its folder cannot be
            // made.
            settingsPath = f.path() + QStringLiteral("/TONNIX.INI");
        } else if (kind == "readonly") {
            QVERIFY(QFile::setPermissions(f.path(), QFileDevice::ReadOwner));
        } else {
            // If the small disk cannot be set up on this machine, the case is skipped rather than
            // failed.
            disk = std::make_unique<SmallDisk>(8);
            if (!disk->isValid())
                QSKIP(qPrintable(disk->error()));
            settingsPath = disk->filePath(QStringLiteral("TONNIX.INI"));
            // Writes the old table, then fills the rest of the disk, so a save has no room.
            QVERIFY(testing::writeBytes(settingsPath, oldTableText()));
            QVERIFY(disk->fill(0));
        }
        // Taken before the window opens, so the end check proves that a failed save leaves the
        // file's bytes untouched.
        const QByteArray before = testing::readBytes(settingsPath);
        f.open(settingsPath);
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        // Counts the announcements meant for screen readers; a failed save must make exactly one.
        QSignalSpy told(f.ending.get(), &GameEnding::announcement);

        QStringList messages;
        QStringList titles;
        QList<QMessageBox::Icon> icons;
        QList<TableWindowSeen> seen;
        auto tables = closeTableWindows(seen, f.window);
        ModalWatcher boxes([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            titles << box->windowTitle();
            icons << box->icon();
            // The text and the informative text are joined, so the file path and the reason can be
            // found in either part.
            messages << box->text() + QLatin1Char('\n') + box->informativeText();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return true;
        });
        QTest::keyClicks(f.nameBox(), QStringLiteral("Kim"));
        QTest::keyClick(f.nameBox(), Qt::Key_Return);

        // One message, naming the file and the reason, before the table window; the table
        // window still shows the entry, and the file is as it was.
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(titles, QStringList{"Tonnix"});
        QCOMPARE(icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
        QVERIFY2(messages[0].contains(QStringLiteral("could not be saved")),
                 qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(settingsPath), qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(reason), qPrintable(messages[0]));
        // Screen-reader users hear it too, once.
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0][0].toString(), QStringLiteral("Your high score could not be saved."));
        QTRY_COMPARE(seen.size(), 1);
        // The entry is still stored in memory and shown even though it could not be written.
        QCOMPARE(seen[0].names.mid(0, 3), QStringList({"Old0", "Kim", "Old1"}));
        QTRY_VERIFY(!f.window || !f.window->isVisible());
        QCOMPARE(testing::readBytes(settingsPath), before);
    }

    void aSavedScoreShowsNoMessage()
    {
        Fixture f;
        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        QSignalSpy told(f.ending.get(), &GameEnding::announcement);
        int messages = 0;
        QList<TableWindowSeen> seen;
        auto tables = closeTableWindows(seen, f.window);
        ModalWatcher boxes([&](QWidget *modal) {
            if (!qobject_cast<QMessageBox *>(modal))
                return false;
            ++messages;
            // Closing any box keeps a stray message from blocking the test, while messages still
            // counts it.
            modal->close();
            return true;
        });
        QTest::keyClicks(f.nameBox(), QStringLiteral("Kim"));
        QTest::keyClick(f.nameBox(), Qt::Key_Return);
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(messages, 0);
        QCOMPARE(told.size(), 0);
    }

    // The table this game loaded at the start knows nothing of the 12, but the window and the file
    // must show it next to this game's own entry.
    void theTableWindowShowsWhatAnotherCopySavedMeanwhile()
    {
        Fixture f;
        // Another copy of the game, started from the same file, saved a 12 while this one played.
        HighScoreTable otherCopy;
        loadSettings(f.path(), otherCopy);
        // The other copy's 12 goes in between the 15s and the 10, so the file now differs from the
        // table the Fixture loaded.
        QVERIFY(saveNewHighScore(f.path(), otherCopy, *otherCopy.pendingEntryFor(12),
                                 QStringLiteral("Other"))
                    .ok());

        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        QList<TableWindowSeen> seen;
        auto watcher = closeTableWindows(seen, f.window);
        QTest::keyClicks(f.nameBox(), QStringLiteral("Mine"));
        QTest::keyClick(f.nameBox(), Qt::Key_Return);

        // 20, 15 (Mine), 15, 15, 12 (Other), 10, 9, 8, 7, 6: two entries are added, so Old8 and
        // Old9 drop out.
        const QStringList names{"Old0", "Mine", "Old1", "Old2", "Other",
                                "Old3", "Old4", "Old5", "Old6", "Old7"};
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen[0].names, names);
        HighScoreTable stored;
        loadSettings(f.path(), stored);
        // The in-memory table ends equal to the file, so it now holds the other copy's entry too.
        QCOMPARE(stored, f.table);
        for (int i = 0; i < HighScoreCount; ++i)
            QCOMPARE(stored.displayName(i), names[i]);
    }

    void theWindowClosesOnlyAfterTheTableWindowHas()
    {
        QWidget main;
        // A default table has ten empty entries with score 0, so a score of 3 belongs at index 0
        // and the other nine rows show blank labels.
        HighScoreTable table; // all zeros: any score lands in entry 0
        RecordingClipPlayback clips;
        SoundOption sound;
        QTemporaryDir dir;
        GameEnding ending(main, table, dir.filePath(QStringLiteral("TONNIX.INI")), clips, sound);

        QList<TableWindowSeen> seen;
        QSignalSpy ended(&ending, &GameEnding::finished);
        ending.showNewHighScore(QStringLiteral("Too slow!"), *table.pendingEntryFor(3));
        QPointer<NameEntryDialog> window = main.findChild<NameEntryDialog *>();
        QVERIFY(window);
        QSignalSpy finished(window.get(), &QDialog::finished);
        auto watcher = closeTableWindows(seen, window);
        auto *nameBox = window->findChild<QLineEdit *>(QStringLiteral("name1"));
        QTest::keyClicks(nameBox, QStringLiteral("Ann"));
        QTest::keyClick(nameBox, Qt::Key_Return);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(finished.count(), 1);
        // The name window ends as Accepted, and only after the table window, whose visit recorded
        // it as still open.
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));

        QCOMPARE(seen.size(), 1);
        QVERIFY(seen[0].highScoreWindowStillOpen);
        QCOMPARE(seen[0].names[0], QStringLiteral("Ann"));
        QCOMPARE(seen[0].scores[0], QStringLiteral("3"));
        QCOMPARE(seen[0].names.mid(1), QStringList(9, QString()));
        QCOMPARE(seen[0].scores.mid(1), QStringList(9, QString()));
    }

    void theNameWindowOnlyAsksAndHandsTheNameBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("a name, Enter") << "Zed" << true;
        QTest::newRow("a name, OK button") << "Zed" << false;
        QTest::newRow("blanks only") << "   " << true;
    }

    // On its own the window neither stores, saves nor opens anything: it hands back the name
    // as typed, once for each confirmation, and stays open for whoever asked.
    void theNameWindowOnlyAsksAndHandsTheNameBack()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QWidget main;
        NameEntryDialog window(&main);
        QSignalSpy entered(&window, &NameEntryDialog::nameEntered);
        int opened = 0;
        // Counts and closes any modal window other than the name window; opened must stay zero.
        ModalWatcher others([&](QWidget *modal) {
            if (modal == &window)
                return false;
            ++opened;
            modal->close();
            return true;
        });
        window.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *nameBox = window.findChild<QLineEdit *>(QStringLiteral("name1"));
        QTest::keyClicks(nameBox, typed);
        if (byEnter)
            QTest::keyClick(nameBox, Qt::Key_Return);
        else
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("OKButton")),
                              Qt::LeftButton);

        QCOMPARE(entered.size(), 1);
        // The name comes back exactly as typed, blanks included; trimming happens elsewhere.
        QCOMPARE(entered[0][0].toString(), typed);
        QCOMPARE(window.name(), typed);
        // Gives queued events time to run, so a window that would close or open later shows up in
        // the checks.
        QTest::qWait(50);
        QVERIFY(window.isVisible());
        QCOMPARE(opened, 0);
    }

    // The game told to end while the table window is up: the name went in once, when it was
    // given, and the ending finishes once, opening nothing more.
    void closedFromOutsideAfterTheNameTheScoreIsEnteredOnce()
    {
        Fixture f;
        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        QSignalSpy ended(f.ending.get(), &GameEnding::finished);
        QPointer<HighScoresDialog> tableWindow;
        // Keeps the table window open instead of closing it, so the test can end the game while it
        // is still up.
        ModalWatcher tables([&](QWidget *modal) {
            if (auto *form = qobject_cast<HighScoresDialog *>(modal)) {
                tableWindow = form;
                return true;
            }
            return false;
        });
        QTest::keyClicks(f.nameBox(), QStringLiteral("Kim"));
        QTest::keyClick(f.nameBox(), Qt::Key_Return);
        QTRY_VERIFY(tableWindow);

        // As the main window's closing does it: the name window first, then what it opened.
        f.window->done(QDialog::Rejected);
        tableWindow->done(QDialog::Rejected);
        // Rejecting the table window ends the game's ending once, with no second finished signal.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(f.table.displayName(1), QStringLiteral("Kim"));
        QCOMPARE(f.table.displayName(2), QStringLiteral("Old1"));
        HighScoreTable stored;
        loadSettings(f.path(), stored);
        QCOMPARE(stored, f.table);
        QTest::qWait(50);
        // After the wait no modal window is left open; nothing was opened once the game had been
        // told to end.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
};

QTEST_MAIN(NameEntryDialogTest)
#include "test_name_entry_dialog.moc"
