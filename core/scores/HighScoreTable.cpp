/*
 * Keeps ten scores with their names, best first, each name held as a fixed-width field. findSlot
 * and pendingEntryFor find where a new score ranks. insert then shifts the lower entries down and
 * stores the name cut and padded by toNameField. setEntry stores entries as read, without sorting,
 * and the display methods blank any entry whose score is 0.
 */
#include "core/scores/HighScoreTable.h"

namespace tonnix {

namespace {

// Where the first `count` characters of `text` end, counting a surrogate pair as the one
// character it is, so that a cut never leaves half of one behind.
qsizetype endOfCharacters(const QString &text, int count, int *counted)
{
    qsizetype pos = 0;
    int n = 0;
    // Stops after `count` characters or at the end of the text, so `counted` is less than `count`
    // for short text: "ab" with count 8 gives pos 2 and counted 2.
    while (pos < text.size() && n < count) {
        const bool pair =
            text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate();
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

HighScoreTable::HighScoreTable(PressTime time)
    : time(time)
{
    names.fill(toNameField(QString()));
}

qint16 HighScoreTable::findSlot(qint16 score) const
{
    qint16 slot = NoSlot;
    // Scanning upward keeps the smallest matching index, so a tie ranks above older equal scores:
    // with scores 50, 40, 40, 0…, a score of 40 gets slot 1.
    for (int i = HighScoreCount - 1; i >= 0; --i) {
        if (score >= scores[size_t(i)])
            slot = qint16(i);
    }
    return slot;
}

std::optional<PendingHighScore> HighScoreTable::pendingEntryFor(qint16 score) const
{
    const qint16 slot = findSlot(score);
    if (slot == NoSlot)
        return std::nullopt;
    return PendingHighScore{slot, score};
}

void HighScoreTable::insert(qint16 slot, qint16 score, const QString &name)
{
    if (!isEntry(slot))
        return;
    // Copying from the bottom up moves each entry before it is overwritten.
    for (int i = HighScoreCount - 1; i > slot; --i) {
        scores[size_t(i)] = scores[size_t(i - 1)];
        names[size_t(i)] = names[size_t(i - 1)];
    }
    scores[size_t(slot)] = score;
    names[size_t(slot)] = toNameField(withoutTrailingBlanks(name));
}

void HighScoreTable::setEntry(int index, const QString &name, qint16 score)
{
    if (!isEntry(index))
        return;
    names[size_t(index)] = toNameField(name);
    scores[size_t(index)] = score;
}

QString HighScoreTable::displayName(int index) const
{
    if (!isEntry(index) || scores[size_t(index)] == 0)
        return QString();
    return names[size_t(index)].trimmed();
}

QString HighScoreTable::displayScore(int index) const
{
    if (!isEntry(index) || scores[size_t(index)] == 0)
        return QString();
    return QString::number(scores[size_t(index)]);
}

QString HighScoreTable::toNameField(const QString &name)
{
    int characters = 0;
    const qsizetype end = endOfCharacters(name, MaxNameLength, &characters);
    // Pads by characters counted, not code units: "Al" gets 7 blanks, and a 12-character name
    // keeps 8 characters and 1 blank.
    return name.left(end) + QString(NameFieldWidth - characters, QLatin1Char(' '));
}

} // namespace tonnix
