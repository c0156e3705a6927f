// The game speaks the language of the desktop it runs on. Each run sets the locale through the
// environment (LANG, LANGUAGE) as a desktop session does, before the program starts, and names the
// language it expects in TONNIX_EXPECTED_LANGUAGE.

#include "support/FakeGameParts.h"

#include "ui/Game.h"
#include "ui/MainWindow.h"
#include "ui/platform/Translations.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace tonnix;
using namespace tonnix::fakes;

namespace {

// The texts the main window must show in one language. Menu texts keep their `&` mnemonic markers,
// because `QAction::text()` returns them.
struct MainWindowWords {
    QStringList menuBar;
    QStringList gameMenu;
    QString newGameButton;
};

// Keyed by the language code that `installTranslations` returns and that
// `TONNIX_EXPECTED_LANGUAGE` names.
const std::map<QString, MainWindowWords> Expected{
    {QStringLiteral("en"),
     {{"&Game", "&Options", "&Help"}, {"&New", "&High Scores", "&Exit"}, "&New Game   F2"}},
    {QStringLiteral("de"),
     {{"&Spiel", "&Optionen", "&Hilfe"},
      {"&Neu", "&Bestenliste", "B&eenden"},
      "&Neues Spiel   F2"}},
    {QStringLiteral("fr"),
     {{"&Jeu", "&Options", "&Aide"},
      {"&Nouvelle partie", "&Meilleurs scores", "&Quitter"},
      "&Nouvelle partie   F2"}},
};

QString expectedLanguage()
{
    const QString language = qEnvironmentVariable("TONNIX_EXPECTED_LANGUAGE");
    // An unset or unknown language stops the whole run instead of failing one check, because no
    // expectation could be chosen.
    if (!Expected.contains(language))
        qFatal("TONNIX_EXPECTED_LANGUAGE must be en, de or fr");
    return language;
}

QStringList texts(const QList<QAction *> &actions)
{
    QStringList found;
    for (const QAction *action : actions) {
        // Separators are skipped, so the list holds only the named entries and compares cleanly
        // with `Expected`.
        if (!action->isSeparator())
            found.append(action->text());
    }
    return found;
}

} // namespace

class PlayerLanguageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theLanguageFollowsTheEnvironment();
    void theMenusSpeakThePlayersLanguage();
};

void PlayerLanguageTest::theLanguageFollowsTheEnvironment()
{
    // `installTranslations` returns the code of the language it chose from the environment.
    QCOMPARE(installTranslations(), expectedLanguage());
}

void PlayerLanguageTest::theMenusSpeakThePlayersLanguage()
{
    const MainWindowWords &expected = Expected.at(expectedLanguage());
    // As the program does it: the translations first, then the windows.
    installTranslations();

    QTemporaryDir dir;
    EventLog log;
    // The settings file goes in a temporary directory. The fakes stand in for the clock, the clip
    // playback and the randomness, so the window can be built without real timers or sound.
    GameSeams seams{dir.filePath(QStringLiteral("TONNIX.INI"))};
    seams.clock = std::make_unique<FakeClock>(log);
    seams.clips = std::make_unique<RecordingClipPlayback>();
    seams.random = std::make_unique<ScriptedRandom>();
    MainWindow window(std::move(seams));

    QCOMPARE(texts(window.menuBar()->actions()), expected.menuBar);
    // Found by object name, so the check does not depend on the menu's translated title.
    const auto *gameMenu = window.findChild<QMenu *>(QStringLiteral("menuFile"));
    QVERIFY(gameMenu);
    QCOMPARE(texts(gameMenu->actions()), expected.gameMenu);
    const auto *newGame = window.findChild<QPushButton *>(QStringLiteral("buttonNewGame"));
    QVERIFY(newGame);
    QCOMPARE(newGame->text(), expected.newGameButton);
}

QTEST_MAIN(PlayerLanguageTest)
#include "test_player_language.moc"
