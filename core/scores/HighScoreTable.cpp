#include "core/scores/HighScoreTable.h"

namespace tonnix {

namespace {

// Where the first `count` characters of `text` end, counting a surrogate pair as the one
// character it is, so that a cut never leaves half of one behind.
qsizetype endOfCharacters(const QString &text, int count, int *counted)
{
    qsizetype pos = 0;
    int n = 0;
    while (pos < text.size() && n < count) {
        const bool pair = text[pos].isHighSurrogate() && pos + 1 < text.size()
                          && text[pos + 1].isLowSurrogate();
        pos += pair ? 2 : 1;
        ++n;
    }
    *counted = n;
    return pos;
}

QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

bool isEntry(int index)
{
    return index >= 0 && index < HighScoreCount;
}

} // namespace

HighScoreTable::HighScoreTable()
{
    highScoreName.fill(nameField(QString()));
}

qint16 HighScoreTable::FindHighScoreSlot(qint16 score) const
{
    qint16 slot = NoSlot;
    for (int i = HighScoreCount - 1; i >= 0; --i) {
        if (score >= highScoreValue[size_t(i)])
            slot = qint16(i);
    }
    return slot;
}

void HighScoreTable::Insert(qint16 slot, qint16 score, const QString &name)
{
    if (!isEntry(slot))
        return;
    for (int i = HighScoreCount - 1; i > slot; --i) {
        highScoreValue[size_t(i)] = highScoreValue[size_t(i - 1)];
        highScoreName[size_t(i)] = highScoreName[size_t(i - 1)];
    }
    highScoreValue[size_t(slot)] = score;
    highScoreName[size_t(slot)] = nameField(withoutTrailingBlanks(name));
}

void HighScoreTable::InsertPending(const QString &name)
{
    if (pendingSlot == NoSlot)
        return;
    Insert(pendingSlot, pendingScore, name);
    // A second confirmation of the same name (Enter and the OK button both firing) must not
    // enter the score twice.
    pendingSlot = NoSlot;
}

QString HighScoreTable::displayName(int index) const
{
    if (!isEntry(index) || highScoreValue[size_t(index)] == 0)
        return QString();
    return highScoreName[size_t(index)].trimmed();
}

QString HighScoreTable::displayScore(int index) const
{
    if (!isEntry(index) || highScoreValue[size_t(index)] == 0)
        return QString();
    return QString::number(highScoreValue[size_t(index)]);
}

QString HighScoreTable::nameField(const QString &name)
{
    int characters = 0;
    const qsizetype end = endOfCharacters(name, MaxNameLength, &characters);
    return name.left(end) + QString(NameFieldWidth - characters, QLatin1Char(' '));
}

} // namespace tonnix
