#pragma once

// A tour of every window the player can meet, the way a player meets them: the main window with
// its menus, the splash, the help message, About, the table, a game lost, a game that makes the
// table (with the reminder to type a name) and a high score that cannot be saved. It collects every
// text each window shows, with the place the text has there, for the tests that check the game's
// words in other languages.

#include "support/FakeGameParts.h"
#include "support/FakeMainWindow.h"
#include "support/ModalWatcher.h"

#include "ui/Game.h"
#include "ui/MainWindow.h"
#include "ui/dialogs/SplashScreen.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace tonnix::testing {

// One text that a window shows.
struct ShownText {
    enum class Kind { Title, Label, Button, MenuItem, Accessible, TableHeader };

    QString window;  // the class of the window, "tonnix::GameOverDialog", "QMessageBox"
    QString shownBy; // the objectName, or the class, of the widget or action showing it
    Kind kind = Kind::Label;
    QString text;
    // Texts whose mnemonics must differ: a menu's items, or the menu bar with the window's buttons.
    QString mnemonicGroup;

    // The place a label or a push button of the game's own windows gives its text; the place of
    // a title, a menu item or a message box grows with its text.
    bool fixedPlace = false;
    QFont font;
    QRect room; // the label's contents or the button's rectangle
    bool wraps = false;
    Qt::Alignment alignment;
    // Controls of the same window lying over the label, in the label's coordinates.
    QList<QRect> coveredBy;
    // What the style puts around a button's caption: its frame and margins.
    QSize captionChrome;
};

// The text as it reads on screen: the mnemonic's '&' dropped, "&&" shown as '&'.
inline QString withoutMnemonic(const QString &text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain.append(text[i]);
    }
    return plain;
}

// Texts that no language changes: numbers, the game's name, an e-mail address.
inline bool isWordless(const QString &text)
{
    static const QRegularExpression address(QStringLiteral("^\\S+@\\S+$"));
    const QString trimmed = text.trimmed();
    const bool hasLetter =
        std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isLetter(); });
    return !hasLetter || trimmed == u"Tonnix" || address.match(trimmed).hasMatch();
}

namespace tour_detail {

// Qt's own words (its standard buttons, the menu bar's overflow button) come with Qt's
// translation, not the game's.
inline bool isQtsOwn(QWidget *widget)
{
    if (widget->objectName() == u"qt_menubar_ext_button")
        return true;
    auto *button = qobject_cast<QAbstractButton *>(widget);
    const auto *box = button ? qobject_cast<QDialogButtonBox *>(widget->parentWidget()) : nullptr;
    return box && box->standardButton(button) != QDialogButtonBox::NoButton;
}

inline QString nameOf(const QObject *object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

// A label whose text cannot be seen (a click target lying under painted text) shows nothing of
// its own.
inline bool showsItsText(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText).alpha() > 0;
}

// The places of the visible controls stacked above `widget` beside it that cover part of it.
inline QList<QRect> coveringSiblings(const QWidget *widget)
{
    QList<QRect> covering;
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return covering;
    const QObjectList &siblings = parent->children();
    for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
        const auto *sibling = qobject_cast<const QWidget *>(siblings[i]);
        if (sibling && !sibling->isWindow() && sibling->isVisibleTo(parent)
            && sibling->geometry().intersects(widget->geometry()))
            covering.append(sibling->geometry().translated(-widget->pos()));
    }
    return covering;
}

// The button's size with an empty caption: what the style adds around the caption, without
// the least width some styles give a button that has one.
inline QSize captionChrome(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    return button->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), button);
}

} // namespace tour_detail

inline QList<ShownText> textsOf(QWidget *window)
{
    using namespace tour_detail;
    using Kind = ShownText::Kind;

    QList<ShownText> texts;
    const QString windowClass = QString::fromLatin1(window->metaObject()->className());
    const bool ownWindow = windowClass.startsWith(u"tonnix::");
    const bool messageBox = qobject_cast<QMessageBox *>(window) != nullptr;
    auto add = [&](const QObject *by, Kind kind, const QString &text) -> ShownText * {
        if (text.isEmpty())
            return nullptr;
        ShownText shown;
        shown.window = windowClass;
        shown.shownBy = nameOf(by);
        shown.kind = kind;
        shown.text = text;
        texts.append(shown);
        return &texts.last();
    };

    add(window, Kind::Title, window->windowTitle());
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        // A menu is a window of its own until it pops up, so its items are read here. The menu
        // bar's overflow menu repeats the bar's own items.
        if (auto *menu = qobject_cast<QMenu *>(widget)) {
            if (menu->parentWidget() && isQtsOwn(menu->parentWidget()))
                continue;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                if (ShownText *shown = add(action, Kind::MenuItem, action->text()))
                    shown->mnemonicGroup = nameOf(menu);
            }
            continue;
        }
        // Another window (a message box, a borrowed splash) is met on its own, and a hidden
        // control shows nothing.
        if (widget->window() != window || !widget->isVisibleTo(window) || isQtsOwn(widget))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const bool rich =
                label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            const QString text =
                rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
            if (ShownText *shown = add(label, Kind::Label, text)) {
                shown->fixedPlace = ownWindow && showsItsText(label);
                shown->font = label->font();
                shown->room = label->contentsRect();
                shown->wraps = label->wordWrap();
                shown->alignment = label->alignment();
                shown->coveredBy = coveringSiblings(label);
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (ShownText *shown = add(button, Kind::Button, button->text())) {
                shown->mnemonicGroup = nameOf(button->window());
                shown->fixedPlace = ownWindow && qobject_cast<QPushButton *>(button) != nullptr;
                shown->font = button->font();
                shown->room = button->rect();
                if (auto *push = qobject_cast<QPushButton *>(button))
                    shown->captionChrome = captionChrome(push);
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            add(edit, Kind::Label, edit->placeholderText());
        }

        if (auto *bar = qobject_cast<QMenuBar *>(widget)) {
            for (QAction *action : bar->actions()) {
                if (ShownText *shown = add(action, Kind::MenuItem, action->text()))
                    shown->mnemonicGroup = nameOf(window);
            }
        }

        for (const QString &tip : {widget->toolTip(), widget->statusTip(), widget->whatsThis()})
            add(widget, Kind::Accessible, tip);
        // A message box tells screen readers its labels again; those are checked as labels.
        if (messageBox && widget == window)
            continue;
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget)) {
            add(widget, Kind::Accessible, accessible->text(QAccessible::Name));
            add(widget, Kind::Accessible, accessible->text(QAccessible::Description));
            if (QAccessibleTableInterface *table = accessible->tableInterface()) {
                for (int column = 0; column < table->columnCount(); ++column)
                    add(widget, Kind::TableHeader, table->columnDescription(column));
                for (int row = 0; row < table->rowCount(); ++row)
                    add(widget, Kind::TableHeader, table->rowDescription(row));
            }
        }
    }
    return texts;
}

// Walks through every window once and keeps what they showed.
class WindowTour {
public:
    QList<ShownText> texts;
    QStringList windowsSeen; // window classes, in the order they were met
    QStringList playerNames; // what the tour typed as a player's name

    void run()
    {
        visitSplash();
        visitMainWindowAndItsWindows();
        visitAHighScoreThatCannotBeSaved();
    }

    QList<ShownText> textsOfWindow(const QString &windowClass) const
    {
        QList<ShownText> found;
        for (const ShownText &shown : texts) {
            if (shown.window == windowClass)
                found.append(shown);
        }
        return found;
    }

private:
    struct GameOnFakes {
        fakes::EventLog log;
        fakes::FakeClock &clock;
        fakes::ScriptedRandom &random;
        std::unique_ptr<MainWindow> window;

        explicit GameOnFakes(const QString &settingsPath)
            : GameOnFakes(GameSeams{settingsPath})
        {
        }

        explicit GameOnFakes(GameSeams seams)
            : clock(fakes::handOver(seams.clock, std::make_unique<fakes::FakeClock>(log)))
            , random(fakes::handOver(seams.random, std::make_unique<fakes::ScriptedRandom>()))
        {
            seams.clips = std::make_unique<fakes::RecordingClipPlayback>();
            window = std::make_unique<MainWindow>(std::move(seams));
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()))
                qFatal("the main window was not shown");
        }

        void trigger(const char *action)
        {
            auto *found = window->findChild<QAction *>(QString::fromLatin1(action));
            if (!found)
                qFatal("the main window has no %s", action);
            found->trigger();
            settleAndAnswer();
        }

        void press(Qt::Key key)
        {
            QTest::keyClick(window.get(), key);
            settleAndAnswer();
        }

        // The game runs on to the player's turn or its end, and every window it opens is
        // answered by the watcher before the tour goes on.
        void settleAndAnswer()
        {
            fakes::settle(clock, window->game().controller());
            if (!QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000))
                qFatal("a window of the game stayed open: %s",
                       QApplication::activeModalWidget()->metaObject()->className());
        }

        // The sequence starts with pads 1 and 2; W presses pad 1, S pad 4.
        void winOneRoundThenLose()
        {
            random.pads = {1, 2};
            trigger("menuItemNew");
            press(Qt::Key_W);
            press(Qt::Key_W);
            press(Qt::Key_S);
        }
    };

    void visit(QWidget *window)
    {
        windowsSeen.append(QString::fromLatin1(window->metaObject()->className()));
        texts.append(textsOf(window));
    }

    void visitSplash()
    {
        SplashScreen splash;
        splash.show();
        if (!QTest::qWaitForWindowExposed(&splash))
            qFatal("the splash was not shown");
        visit(&splash);
    }

    // Looks at each modal window as it opens and closes it as a player would.
    ModalWatcher closeEachModalWindow()
    {
        return ModalWatcher([this](QWidget *window) {
            visit(window);
            QTimer::singleShot(0, window, [this, window] { answer(window); });
            return true;
        });
    }

    void answer(QWidget *window)
    {
        const QString windowClass = QString::fromLatin1(window->metaObject()->className());
        if (windowClass == u"tonnix::NameEntryDialog") {
            // First an empty name, which brings the reminder; then a name.
            auto *name = window->findChild<QLineEdit *>();
            if (nameEntries++ > 0) {
                const QString player = QStringLiteral("Ann");
                QTest::keyClicks(name, player);
                playerNames.append(player);
            }
            window->findChild<QPushButton *>()->click();
        } else if (windowClass == u"tonnix::GameOverDialog") {
            window->findChild<QPushButton *>()->click();
        } else if (windowClass == u"tonnix::AboutDialog") {
            // The first credit goes up a moment after the window opens.
            const auto *credit = window->findChild<QLabel *>(QStringLiteral("lblInfo"));
            if (credit && QTest::qWaitFor([credit] { return !credit->text().isEmpty(); }, 5000))
                visit(window);
            static_cast<QDialog *>(window)->accept();
        } else if (auto *dialog = qobject_cast<QDialog *>(window)) {
            dialog->accept();
        }
    }

    void visitMainWindowAndItsWindows()
    {
        QTemporaryDir dir;
        GameOnFakes game(dir.filePath(QStringLiteral("TONNIX.INI")));
        visit(game.window.get());

        ModalWatcher watcher = closeEachModalWindow();
        // The tests run with no help page beside them: the message for a missing page.
        game.trigger("menuItemViewHelp");
        game.trigger("helpKey");
        game.trigger("menuItemAbout");
        game.trigger("menuItemHighScores");
        // The tables of the other times, under their own titles.
        for (const char *time :
             {"menuItemPressTime5000", "menuItemPressTime10000", "menuItemNoTimeLimit"}) {
            game.trigger(time);
            game.trigger("menuItemHighScores");
        }
        game.trigger("menuItemPressTime2500");

        game.random.pads = {1, 2};
        game.trigger("menuItemNew");
        visit(game.window.get()); // "your turn"
        game.press(Qt::Key_S);
        visit(game.window.get()); // "game over"

        nameEntries = 0;
        game.winOneRoundThenLose();
    }

    void visitAHighScoreThatCannotBeSaved()
    {
        // The settings folder would have to be made where a file is in the way.
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot make %s", qPrintable(blocker));
        file.close();
        GameOnFakes game(blocker + QStringLiteral("/TONNIX.INI"));
        ModalWatcher watcher = closeEachModalWindow();
        nameEntries = 0;
        game.winOneRoundThenLose();
    }

    int nameEntries = 0;
};

} // namespace tonnix::testing
