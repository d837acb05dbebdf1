#pragma once
// What a file on disk held when this program last read or wrote it, so that a
// later replace can tell whether another program changed it since: its size,
// its modification time and a hash of its bytes. The stamp (size and time) is
// read in a moment; the hash is read only when the stamp differs, so a file
// that was merely touched, or written back unchanged, does not count.

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace kelvari {

struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
FileStamp stampOf(const QString &path);

// A hash of a stream of bytes that does not depend on how the stream was cut
// into pieces: what the reader hashes piece by piece, a file read again later
// hashes to the same value.
class ContentHash {
public:
    void feed(QByteArrayView piece);
    quint64 result() const;

private:
    static constexpr qsizetype kBlock = 64 * 1024;
    void hashBlock(const char *data, qsizetype size);
    quint64 m_hash = 0x6b656c76617269; // any non-zero seed
    std::vector<char> m_pending;
};
// Throws IoError.
quint64 hashOfFile(const QString &path);

struct DiskState {
    bool known = false; // false: never read from or written to a file
    FileStamp stamp;
    quint64 hash = 0;
};

// For a write that replaces `path` (saveFileAtomically's beforeReplacing):
// throws AppError when another program changed, made or removed the file
// since `before` was taken of it, so that its work is not overwritten.
std::function<void()> unchangedSince(const QString &path, const FileStamp &before);
QString changedMeanwhileMessage(const QString &path);

enum class DiskChange { Unchanged, Changed, Gone };
// How the file at `path` stands against `known`. A file that cannot be read
// counts as changed. Unknown state is never a change.
DiskChange diskChangeOf(const QString &path, const DiskState &known);

} // namespace kelvari
