#pragma once

// The high-score table's columns as lists, for comparing whole tables in one QCOMPARE.

#include "core/scores/HighScoreTable.h"

#include <QList>
#include <QStringList>

namespace tonnix::testing {

inline QList<int> scoresOf(const HighScoreTable &table)
{
    return QList<int>(table.highScoreValue.begin(), table.highScoreValue.end());
}

inline QStringList namesOf(const HighScoreTable &table)
{
    QStringList names;
    for (const QString &name : table.highScoreName)
        names << name;
    return names;
}

} // namespace tonnix::testing
