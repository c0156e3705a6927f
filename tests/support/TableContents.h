#pragma once

// The high-score table's columns as lists, for comparing whole tables in one QCOMPARE.

#include "core/scores/HighScoreTable.h"

#include <QList>
#include <QStringList>

namespace tonnix::testing {

inline QList<int> scoresOf(const HighScoreTable &table)
{
    QList<int> scores;
    for (int i = 0; i < HighScoreCount; ++i)
        scores << table.score(i);
    return scores;
}

inline QStringList namesOf(const HighScoreTable &table)
{
    QStringList names;
    for (int i = 0; i < HighScoreCount; ++i)
        names << table.nameField(i);
    return names;
}

// A table as the settings file could hold it: these names and scores, in this order.
inline HighScoreTable tableOf(const QStringList &names, const QList<int> &scores)
{
    HighScoreTable table;
    for (int i = 0; i < HighScoreCount; ++i)
        table.setEntry(i, names.value(i), qint16(scores.value(i)));
    return table;
}

} // namespace tonnix::testing
