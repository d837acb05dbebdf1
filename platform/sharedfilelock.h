#pragma once
// A lock that other programs take on a file of their own: a POSIX record lock
// (fcntl), which is what input methods hold while they rewrite their
// dictionaries. Holding the same lock keeps them from writing while this
// program does, and tells when one of them is busy with the file.

#include <QString>

namespace kelvari {

class SharedFileLock {
public:
    struct Options {
        // The bytes the lock covers from the start; 0: the whole file.
        qint64 length = 0;
        // Give the lock file its owner's write permission before opening it:
        // some programs leave it read-only while they hold it.
        bool makeWritable = false;
        // Remove the lock file again on unlock, as its owner does.
        bool removeOnUnlock = false;
    };

    enum class Result {
        Locked,
        Busy,   // another process holds it
        Failed, // the file cannot be created or opened
    };

    SharedFileLock(QString path, Options options);
    ~SharedFileLock();
    SharedFileLock(const SharedFileLock &) = delete;
    SharedFileLock &operator=(const SharedFileLock &) = delete;

    // Tries for up to `waitMs` milliseconds. The file is created when missing.
    Result lock(int waitMs);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }

private:
    QString m_path;
    Options m_options;
    int m_fd = -1;
};

} // namespace kelvari
