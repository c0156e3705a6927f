// Which start-ups end with one line about the display instead of Qt's abort.

#include "ui/platform/DisplayCheck.h"

#include <QHash>
#include <QTest>

using namespace tonnix;

using Environment = QHash<QString, QString>;
// Registering the hash type lets QTest columns and QFETCH carry it.
Q_DECLARE_METATYPE(Environment)

class DisplayCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aMissingDisplayIsNamed_data()
    {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("missing"); // empty: Qt may try

        const QStringList none{"tonnix"};
        // A set DISPLAY is enough for no reason to be given.
        QTest::newRow("X11") << Environment{{"DISPLAY", ":0"}} << none << "";
        QTest::newRow("Wayland") << Environment{{"WAYLAND_DISPLAY", "wayland-0"}} << none << "";
        QTest::newRow("nothing") << Environment{} << none
                                 << "neither DISPLAY nor WAYLAND_DISPLAY is set";
        // Empty values are treated exactly like absent ones.
        QTest::newRow("empty variables count as unset")
            << Environment{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}} << none
            << "neither DISPLAY nor WAYLAND_DISPLAY is set";
        // An explicit xcb needs DISPLAY; WAYLAND_DISPLAY does not stand in for it.
        QTest::newRow("X11 asked for, only Wayland there")
            << Environment{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}} << none
            << "DISPLAY is not set";
        // Options after the colon do not change which platform is checked.
        QTest::newRow("X11 with options")
            << Environment{{"QT_QPA_PLATFORM", "xcb:nograb"}} << none << "DISPLAY is not set";
        QTest::newRow("offscreen needs no display")
            << Environment{{"QT_QPA_PLATFORM", "offscreen"}} << none << "";
        // Naming wayland without WAYLAND_DISPLAY still gives no reason.
        QTest::newRow("Wayland asked for finds its default socket")
            << Environment{{"QT_QPA_PLATFORM", "wayland"}} << none << "";
        // With a semicolon list and no DISPLAY no reason is expected, since later entries may
        // still open.
        QTest::newRow("a list is tried in turn")
            << Environment{{"QT_QPA_PLATFORM", "xcb;vnc"}} << none << "";
        // The -platform argument overrides QT_QPA_PLATFORM: offscreen alone would pass, but xcb
        // without DISPLAY does not.
        QTest::newRow("the command line's choice comes first")
            << Environment{{"QT_QPA_PLATFORM", "offscreen"}}
            << QStringList{"tonnix", "-platform", "xcb"} << "DISPLAY is not set";
        QTest::newRow("the command line's choice, two dashes")
            << Environment{} << QStringList{"tonnix", "--platform", "offscreen"} << "";
    }

    void aMissingDisplayIsNamed()
    {
        QFETCH(Environment, environment);
        QFETCH(QStringList, arguments);
        QFETCH(QString, missing);

        // The lambda stands in for the process environment; a name missing from the hash yields an
        // empty QString, the same as an empty variable.
        const std::optional<QString> reason = missingDisplay(
            [&](const char *name) { return environment.value(QString::fromLatin1(name)); },
            arguments);
        // A reason must appear exactly when the row names one.
        QCOMPARE(reason.has_value(), !missing.isEmpty());
        if (reason) {
            // Each reason names what is missing, opens with the fixed phrase and fits on one line.
            QVERIFY2(reason->contains(missing), qPrintable(*reason));
            QVERIFY2(reason->startsWith(QLatin1String("no display could be opened")),
                     qPrintable(*reason));
            QVERIFY(!reason->contains(QLatin1Char('\n')));
        }
    }
};

QTEST_GUILESS_MAIN(DisplayCheckTest)
#include "test_display_check.moc"
