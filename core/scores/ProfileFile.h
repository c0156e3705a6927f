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

// What became of reading or writing a file: done, or why not, in words a player can be shown
// (the system's own where it gave a reason, for example "No space left on device").
class FileResult {
public:
    FileResult() = default;
    static FileResult failure(const QString &reason);

    bool ok() const { return !failed; }
    explicit operator bool() const { return ok(); }
    const QString &reason() const { return why; }

private:
    bool failed = false;
    QString why;
};

// Where a settings file is, looked up once: its folder, held open, and the file's name in it. Every
// step of a save (the lock, the read, the new file, the rename) then works inside that folder, so
// that nobody can move the file elsewhere between the steps.
//
// A link at the name is followed to the file it points to, where the link may be trusted: in a
// folder that no other user can write, or when the link belongs to the player or to the folder's
// owner (the rule the kernel's protected_symlinks applies in shared folders). A player's own link
// to a dotfile kept elsewhere works; a link another user planted in a shared folder is refused,
// and what it points to is neither read nor written.
class ProfilePlace {
public:
    // The place of the file at `path`. Not usable when its folder cannot be opened or a link on
    // the way may not be followed; `whyNot()` says why then.
    static ProfilePlace open(const QString &path);

    ProfilePlace(ProfilePlace &&other) noexcept;
    ProfilePlace &operator=(ProfilePlace &&other) noexcept;
    ProfilePlace(const ProfilePlace &) = delete;
    ProfilePlace &operator=(const ProfilePlace &) = delete;
    ~ProfilePlace();

    bool usable() const { return folderFd >= 0; }
    const QString &whyNot() const { return why; }
    // The open folder and the file's name in it (after the links).
    int folder() const { return folderFd; }
    const QByteArray &name() const { return fileName; }
    // Where a link that leads nowhere points, as it says; empty when the name is no such link.
    const QString &danglingLink() const { return dangling; }
    // Not usable because nothing is there: its folder does not exist (yet), or a link on the way
    // leads into a folder that does not. Such a file reads as empty.
    bool fileAbsent() const { return absent; }

private:
    ProfilePlace() = default;

    int folderFd = -1;
    QByteArray fileName;
    QString why;
    QString dangling;
    bool absent = false;
};

// How a file's text is stored: 8-bit bytes (UTF-8, or any other 8-bit text, as Windows reads
// a file without a byte-order mark), or UTF-16 with its byte-order mark, as Windows'
// private-profile functions read and write a file that starts with one.
enum class ProfileEncoding { Bytes, Utf16LE, Utf16BE };

// Our own reader and writer of the Windows private-profile format, working on the file's bytes.
// A UTF-16 file is worked on as UTF-8 (a lone surrogate as the three bytes UTF-8 would give it,
// so that every code unit comes back) and written back in UTF-16 with its byte-order mark.
//
// Reading: lines end in LF, CRLF or a lone CR (old Mac files). A line whose first non-blank
// character is '[' and which holds a ']' starts a section named by the text between them; a line
// starting with ';' is a comment; any other line with an '=' is a key line. Section and key names
// compare without regard to (ASCII) case, surrounding blanks of names and values are dropped. Lines
// before the first section, lines without '=' and '[' lines without ']' belong to nobody and are
// never read. Where a section or a key appears twice, the first one counts; the later ones are dead
// text.
//
// Writing changes only what it must: the value of the key's first line (the text after its
// '='), or a new key line after the last key line of the section, or a new section at the end of
// the file. Every other byte stays as it was. New key lines end as the line they follow does, a
// new section as the file's first line does, so a file keeps its own line ends.
//
// Every lookup and every batch of changes is one pass over the text (of at most MaxFileSize
// bytes), so a hostile file costs time in proportion to its size and no memory beyond a copy of
// it.
class ProfileFile {
public:
    ProfileFile() = default;
    explicit ProfileFile(QByteArray text, ProfileEncoding encoding = ProfileEncoding::Bytes);

    // The profile in a file's bytes. Nothing for text in an encoding the game cannot read (UTF-32,
    // UTF-16 cut in the middle of a character): such a file is neither read nor rewritten, and
    // never appended to. `whyNot` gets the reason then.
    static std::optional<ProfileFile> fromFileBytes(QByteArray data, QString *whyNot = nullptr);

    // A file larger than this is nothing the game wrote (its own are a few hundred bytes); it is
    // neither read nor rewritten.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // The file at `path`; an empty profile when there is no such file. Nothing when something is
    // there that cannot be read whole (a directory, a device, no permission, too large): such a
    // file gives the defaults when read and must not be replaced when written. `whyNot` gets the
    // reason then.
    static std::optional<ProfileFile> read(const QString &path, QString *whyNot = nullptr);
    static std::optional<ProfileFile> read(const ProfilePlace &place, QString *whyNot = nullptr);

    // The values of `keys` (trimmed), nothing for a key that is not there. One pass for all.
    std::vector<std::optional<QByteArray>> values(const std::vector<ProfileKey> &keys) const;
    std::optional<QByteArray> value(const QByteArray &section, const QByteArray &key) const;

    // The integer of a key the way the private-profile facility reads it (parseProfileInt).
    qint16 readInt(const QByteArray &section, const QByteArray &key, qint16 defaultValue) const;

    // Sets all `entries` in one pass; a key given twice takes its last value. Line breaks in a
    // value would split its line and are written as blanks.
    void setValues(const std::vector<ProfileEntry> &entries);
    void setValue(const QByteArray &section, const QByteArray &key, const QByteArray &value);

    // The text, UTF-8 for a UTF-16 file.
    const QByteArray &text() const { return bytes; }
    ProfileEncoding encoding() const { return stored; }
    // The bytes that go into the file.
    QByteArray fileBytes() const;

    // The line ending of the file's first line (LF, CRLF or CR); LF for a file that has none
    // yet. The game runs on Linux, where LF is what every text tool expects.
    QByteArray lineEnding() const;

    // Replaces the file at `path` as a whole: a new file beside it (TONNIX.INI.tonnix-save-XXXXXX),
    // written, pushed to the disk and renamed into place, so that a crash, a kill or a full disk
    // leaves the previous file intact. Such a new file left by a save that was killed, more than a
    // minute old, is removed. The new file keeps the old one's owner, group and mode; where that
    // cannot be done the old file is left alone. It fails, writing nothing, for
    // a file that nobody may write by its mode (also for root, whom the system would let through),
    // and for a link to a file that does not exist (the save would create one wherever it
    // points). A link to a file (see ProfilePlace) replaces that file and keeps the link.
    FileResult write(const QString &path) const;
    FileResult write(const ProfilePlace &place) const;

private:
    QByteArray bytes;
    ProfileEncoding stored = ProfileEncoding::Bytes;
};

// How the private-profile facility reads an integer: blanks dropped, an optional sign, then
// decimal digits up to the first other character; no digits reads 0. A number that does not fit
// 16 bits reads as `defaultValue`.
qint16 parseProfileInt(QByteArrayView value, qint16 defaultValue);

// A number as the game writes it: a leading blank when not negative (" 15", "-1").
QByteArray formatProfileInt(qint16 value);

// Reads the file at `path`, sets `entries` and writes it back once. A failure leaves the file as
// it was.
FileResult writeProfileValues(const QString &path, const std::vector<ProfileEntry> &entries);

} // namespace tonnix
