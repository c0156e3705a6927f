#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace tonnix {

inline constexpr int HighScoreCount = 10;
inline constexpr int NameFieldWidth = 9; // names are at most 8 characters, padded to 9
inline constexpr int MaxNameLength = 8;
inline constexpr qint16 NoSlot = -10;

// The ten best games, best first; among equal scores the newest stands first. Program-wide:
// loaded when the main window loads, changed only by an insertion.
class HighScoreTable {
public:
    HighScoreTable();

    // The smallest index whose score is less than or equal to `score`, or NoSlot.
    qint16 FindHighScoreSlot(qint16 score) const;

    // Puts `score` with `name` at `slot`, moving the entries below it down one place; the old
    // entry 9 is dropped. The name is stored without trailing blanks, padded to its field.
    void Insert(qint16 slot, qint16 score, const QString &name);

    // Inserts pendingScore at pendingSlot (does nothing when pendingSlot is NoSlot).
    void InsertPending(const QString &name);

    // The display rule: an entry with score 0 shows blank; otherwise the name without
    // surrounding blanks and the score in decimal without a leading blank.
    QString displayName(int index) const;
    QString displayScore(int index) const;

    // Left-aligned in a 9-character field: at most 8 characters of `name`, then blanks.
    static QString nameField(const QString &name);

    std::array<QString, HighScoreCount> highScoreName;
    std::array<qint16, HighScoreCount> highScoreValue{};
    qint16 pendingSlot = NoSlot;
    qint16 pendingScore = 0;
};

} // namespace tonnix
