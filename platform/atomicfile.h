#pragma once
// The one way this program replaces a file: the new bytes go to a temporary
// file beside it, which takes the old file's place only when every byte of it
// reached the disk. Any failure leaves the old file exactly as it was, removes
// the temporary file and raises IoError with the program's message.
//
//   saveFileAtomically(path, bytes);
//   saveFileAtomically(path, [&](const ByteSink &sink) {
//       for (...) sink(piece); // a failed piece throws IoError out of the producer
//   });

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace kelvari {

// Takes the next piece of the file. Throws IoError when it cannot be written.
using ByteSink = std::function<void(QByteArrayView)>;
// Hands the whole file to the sink, in as many pieces as suits it.
using ByteProducer = std::function<void(const ByteSink &)>;

// Throws IoError (a full disk or a file grown past the system's size limit give
// "ﾃﾞｨｽｸがいっぱいです"); an exception from `produce` passes through unchanged.
// Either way the previous file stays as it was.
//
// `beforeReplacing`, when given, runs once every byte is on the disk and just
// before the old file is replaced; an exception from it leaves the old file as
// it was (a check that nobody else changed the file meanwhile).
void saveFileAtomically(const QString &path, const ByteProducer &produce,
                        const std::function<void()> &beforeReplacing = {});
void saveFileAtomically(const QString &path, QByteArrayView bytes,
                        const std::function<void()> &beforeReplacing = {});

// Copies `source` byte for byte over whatever `target` held, the same way.
// Throws IoError: a missing source, one that cannot be read, or a failed write.
void copyFileAtomically(const QString &source, const QString &target);

// How a backup keeps the bytes of a file that is about to be replaced.
enum class BackupKind {
    // A second name for the file itself (a hard link), where the system has
    // them: nothing is copied. Only for files that every writer replaces by a
    // new one, never rewrites in place.
    SecondName,
    Copy,
};

// Replaces `path` by way of `replace` (which writes or removes it, and throws
// on failure), keeping what `path` held before as `backupPath` once that
// succeeded. A failure of either leaves both files as they were. Without a
// previous file there is nothing to keep. Throws IoError.
void replaceKeepingBackup(const QString &path, const QString &backupPath, BackupKind kind,
                          const std::function<void()> &replace);
// saveFileAtomically(path, bytes) that way.
void saveFileKeepingBackup(const QString &path, QByteArrayView bytes, const QString &backupPath,
                           BackupKind kind);

} // namespace kelvari
