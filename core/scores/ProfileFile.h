#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tonnix {

// A key in a section of a private-profile ("INI") file.
struct ProfileKey {
    QByteArray section;
    QByteArray key;
};

// A key with the text to write after its '='.
struct ProfileEntry {
    QByteArray section;
    QByteArray key;
    QByteArray value;
};

// Our own reader and writer of the Windows private-profile format, working on the file's bytes.
//
// Reading: lines end in LF or CRLF. A line whose first non-blank character is '[' and which holds
// a ']' starts a section named by the text between them; a line starting with ';' is a comment;
// any other line with an '=' is a key line. Section and key names compare without regard to
// (ASCII) case, surrounding blanks of names and values are dropped. Lines before the first
// section, lines without '=' and '[' lines without ']' belong to nobody and are never read.
// Where a section or a key appears twice, the first one counts; the later ones are dead text.
//
// Writing changes only what it must: the value of the key's first line (the text after its
// '='), or a new key line after the last key line of the section, or a new section at the end of
// the file. Every other byte stays as it was, and new lines use the file's own line ending.
//
// Every lookup and every batch of changes is one pass over the text, so a huge or hostile file
// costs time in proportion to its size and no memory beyond a copy of it.
class ProfileFile {
public:
    ProfileFile() = default;
    explicit ProfileFile(QByteArray text);

    // A file larger than this is nothing the game wrote; it is neither read nor rewritten.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    // The file at `path`; an empty profile when there is no such file. Nothing when something is
    // there that cannot be read whole (a directory, a device, no permission, too large): such a
    // file gives the defaults when read and must not be replaced when written.
    static std::optional<ProfileFile> read(const QString &path);

    // The values of `keys` (trimmed), nothing for a key that is not there. One pass for all.
    std::vector<std::optional<QByteArray>> values(const std::vector<ProfileKey> &keys) const;
    std::optional<QByteArray> value(const QByteArray &section, const QByteArray &key) const;

    // The integer of a key the way the private-profile facility reads it (parseProfileInt).
    qint16 readInt(const QByteArray &section, const QByteArray &key, qint16 defaultValue) const;

    // Sets all `entries` in one pass; a key given twice takes its last value. Line breaks in a
    // value would split its line and are written as blanks.
    void setValues(const std::vector<ProfileEntry> &entries);
    void setValue(const QByteArray &section, const QByteArray &key, const QByteArray &value);

    const QByteArray &text() const { return bytes; }

    // The line ending of the file's first line; LF for a file that has none yet. The game runs
    // on Linux, where LF is what every text tool expects, and the reader takes either.
    QByteArray lineEnding() const;

    // Replaces the file at `path` as a whole through QSaveFile, so that a crash, a kill or a full
    // disk leaves the previous file intact. False when the file could not be written, also when
    // the file there is read-only (a rename would otherwise replace it regardless).
    bool write(const QString &path) const;

private:
    QByteArray bytes;
};

// How the private-profile facility reads an integer: blanks dropped, an optional sign, then
// decimal digits up to the first other character; no digits reads 0. A number that does not fit
// 16 bits reads as `defaultValue`.
qint16 parseProfileInt(QByteArrayView value, qint16 defaultValue);

// A number as the game writes it: a leading blank when not negative (" 15", "-1").
QByteArray formatProfileInt(qint16 value);

// Reads the file at `path`, sets `entries` and writes it back once. False, with the file left as
// it was, when the file could not be read whole or not be written.
bool writeProfileValues(const QString &path, const std::vector<ProfileEntry> &entries);

} // namespace tonnix
