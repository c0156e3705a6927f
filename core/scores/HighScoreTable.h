#pragma once

#include "core/game/PressTime.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace tonnix {

inline constexpr int HighScoreCount = 10;
inline constexpr int NameFieldWidth = 9; // names are at most 8 characters, padded to 9
inline constexpr int MaxNameLength = 8;
inline constexpr qint16 NoSlot = -10;

// A score that entered the table and waits for its player's name: the place it takes in the
// table as the game ended, and the score itself.
struct PendingHighScore {
    qint16 slot = NoSlot;
    qint16 score = 0;

    friend bool operator==(const PendingHighScore &, const PendingHighScore &) = default;
};

// The ten best games played at one time per press, best first; among equal scores the newest
// stands first.
class HighScoreTable {
public:
    HighScoreTable()
        : HighScoreTable(PressTime::Standard)
    {
    }
    explicit HighScoreTable(PressTime time);

    // The time per press of the games in this table.
    PressTime pressTime() const { return time; }

    // The smallest index whose score is less than or equal to `score`, or NoSlot.
    qint16 findSlot(qint16 score) const;

    // The place `score` would take, or nothing when it does not make the table.
    std::optional<PendingHighScore> pendingEntryFor(qint16 score) const;

    // Puts `score` with `name` at `slot`, moving the entries below it down one place; the old
    // entry 9 is dropped. The name is stored without trailing blanks, padded to its field. A slot
    // outside the table changes nothing.
    void insert(qint16 slot, qint16 score, const QString &name);

    // Sets entry `index` as it is stored, unsorted: how a table is read from the settings file.
    void setEntry(int index, const QString &name, qint16 score);

    // Entry `index` as stored: the 9-character name field and the score.
    const QString &nameField(int index) const { return names.at(size_t(index)); }
    qint16 score(int index) const { return scores.at(size_t(index)); }

    // The display rule: an entry with score 0 shows blank; otherwise the name without
    // surrounding blanks and the score in decimal without a leading blank.
    QString displayName(int index) const;
    QString displayScore(int index) const;

    // Left-aligned in a 9-character field: at most 8 characters of `name`, then blanks.
    static QString toNameField(const QString &name);

    friend bool operator==(const HighScoreTable &, const HighScoreTable &) = default;

private:
    PressTime time;
    std::array<QString, HighScoreCount> names;
    std::array<qint16, HighScoreCount> scores{};
};

} // namespace tonnix
