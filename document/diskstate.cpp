/*
 * Judges whether a file changed on disk from a cheap stamp (size and modification time in
 * nanoseconds) and, when that is not enough, a hash of its bytes. The hash is cut into fixed 64 KB
 * blocks, each block's hash seeding the next, so the value does not depend on how the file was
 * read in pieces. diskChangeOf checks the stamp first and reads the file only when the size still
 * matches but the time differs. unchangedSince turns a stamp comparison into a check to run just
 * before a replace.
 */
#include "document/diskstate.h"

#include "document/fileio.h"
#include "platform/errors.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kelvari {

FileStamp stampOf(const QString &path) {
    FileStamp stamp;
#ifdef Q_OS_UNIX
    struct stat info {};
    // A missing path and one that is not a regular file both leave the default stamp: exists
    // false, size and time zero.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(info.st_size);
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    // Only milliseconds here: 1.5 ms since the epoch becomes 1500000 ns.
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

void ContentHash::hashBlock(const char *data, qsizetype size) {
    m_hash = quint64(qHashBits(data, size_t(size), size_t(m_hash)));
    if (m_hash == 0)
        m_hash = 1; // a zero seed would change the hash function
}

void ContentHash::feed(QByteArrayView piece) {
    const char *data = piece.data();
    qsizetype left = piece.size();
    if (!m_pending.empty()) {
        // An unfinished block is filled first: with 60 KB waiting and a 10 KB piece, 4 KB
        // completes the block, it is hashed, and 6 KB is left waiting.
        const qsizetype take = std::min(left, kBlock - qsizetype(m_pending.size()));
        m_pending.insert(m_pending.end(), data, data + take);
        data += take;
        left -= take;
        // The piece was used up without completing the block.
        if (qsizetype(m_pending.size()) < kBlock)
            return;
        hashBlock(m_pending.data(), kBlock);
        m_pending.clear();
    }
    // Whole blocks straight from the piece; the rest waits for the next one.
    for (; left >= kBlock; data += kBlock, left -= kBlock)
        hashBlock(data, kBlock);
    m_pending.assign(data, data + left);
}

quint64 ContentHash::result() const {
    // The tail is hashed only in a copy, so feeding can go on after a result is taken.
    ContentHash last = *this;
    last.hashBlock(m_pending.data(), qsizetype(m_pending.size()));
    return last.m_hash;
}

quint64 hashOfFile(const QString &path) {
    ContentHash hash;
    readFileInPieces(path, [&](QByteArrayView piece, qint64) {
        hash.feed(piece);
        return true;
    });
    return hash.result();
}

QString changedMeanwhileMessage(const QString &path) {
    return QStringLiteral("\"") + QFileInfo(path).fileName() +
           QStringLiteral("\" が、読み込んだあとでほかのプログラムによって変更されたため、"
                          "置き換えませんでした。");
}

std::function<void()> unchangedSince(const QString &path, const FileStamp &before) {
    return [path, before] {
        // The whole stamp is compared, existence included, so a file made or removed since also
        // throws.
        if (stampOf(path) != before)
            throw AppError(changedMeanwhileMessage(path));
    };
}

DiskChange diskChangeOf(const QString &path, const DiskState &known) {
    if (!known.known)
        return DiskChange::Unchanged;
    const FileStamp now = stampOf(path);
    if (!now.exists)
        return DiskChange::Gone;
    if (now == known.stamp)
        return DiskChange::Unchanged;
    // A different size decides without reading; the same size with another time needs the hash.
    if (now.size != known.stamp.size)
        return DiskChange::Changed;
    try {
        return hashOfFile(path) == known.hash ? DiskChange::Unchanged : DiskChange::Changed;
    } catch (const AppError &) {
        return DiskChange::Changed;
    }
}

} // namespace kelvari
