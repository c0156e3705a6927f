// Figures for the settings file: how long loading and saving take for files far larger than the
// game ever writes, and how that time grows with the size (it should grow in step with it).
//
//   bench_profile_file            prints one line per kind of file and size

#include "core/scores/HighScoreTable.h"
#include "core/scores/ProfileFile.h"
#include "core/scores/Settings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace tonnix;

namespace {

QByteArray keys(qsizetype size)
{
    QByteArray block;
    for (int i = 0; block.size() < 1000 * 1000; ++i)
        block += "K" + QByteArray::number(i) + "=1\r\n";
    return "[HighScores]\r\n" + block.repeated(size / block.size());
}

QByteArray headers(qsizetype size)
{
    return QByteArray("[Zz]\n[HighScoresX]\n").repeated(size / 18);
}

QByteArray oldMacLines(qsizetype size)
{
    return QByteArray("[Zz]\rK=1\r").repeated(size / 9);
}

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint64 x = 88172645463325252ull;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        c = char(x >> 56);
    }
    return bytes;
}

double milliseconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_profile_file: no temporary directory\n");
        return 1;
    }
    const QString path = dir.filePath("TONNIX.INI");

    struct Kind {
        const char *name;
        QByteArray (*make)(qsizetype);
    };
    const Kind kinds[] = {{"short keys in a section the game reads", keys},
                          {"section headers only", headers},
                          {"old Mac lines (CR only)", oldMacLines},
                          {"random bytes", noise}};

    // A save reads the file again under its lock, writes it whole and waits for the disk.
    std::printf("%-40s %8s %12s %14s %14s\n", "file", "MB", "load ms", "options ms",
                "high score ms");
    for (const Kind &kind : kinds) {
        // 0 MB: no more than the game itself writes, where the wait for the disk is what counts.
        for (qsizetype mb : {0, 5, 50}) {
            const QByteArray text = kind.make(mb * 1000 * 1000) + "\n[Options]\nSound= 11\n";
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                return 1;
            file.close();

            HighScoreTable table;
            QElapsedTimer clock;
            clock.start();
            const StoredOptions options = loadSettings(path, table);
            const double load = milliseconds(clock);
            clock.restart();
            const FileResult optionsSaved = saveOptions(path, {true, Sound::On});
            const double saveOptionsMs = milliseconds(clock);
            clock.restart();
            const FileResult scoreSaved = saveNewHighScore(path, table, {0, 5}, "Bench");
            const double saveScoreMs = milliseconds(clock);
            std::printf("%-40s %8lld %12.1f %14.1f %14.1f%s%s\n", kind.name,
                        static_cast<long long>(mb), load, saveOptionsMs, saveScoreMs,
                        options.sound == Sound::Off ? "" : "  (sound not read!)",
                        (optionsSaved && scoreSaved) ? "" : "  (not saved!)");
        }
    }
    return 0;
}
