#pragma once
// A lock file beside a document that an editor holds while it has unsaved
// changes of it, so that another editor (of any data root on this machine)
// that opens the same file can say so. The lock is the operating system's
// lock file with the holder's process: one left by a program that is gone
// counts for nothing.
//
//   <folder>/.~<file name>.lock

#include <QString>
#include <memory>
#include <optional>

class QLockFile;

namespace kelvari {

class DocumentLock {
public:
    DocumentLock();
    ~DocumentLock();
    DocumentLock(const DocumentLock &) = delete;
    DocumentLock &operator=(const DocumentLock &) = delete;

    // Holds the lock of `document` (and lets go of any other). False when it
    // could not be made (a read-only folder) or another program holds it.
    bool hold(const QString &document);
    void release();
    const QString &heldDocument() const { return m_document; }

    // The process id of another running program that holds the lock of
    // `document`; none when nobody else does.
    static std::optional<qint64> holderOf(const QString &document);
    static QString lockPathFor(const QString &document);

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_document;
};

} // namespace kelvari
