#pragma once
// Appends to a journal file on a thread of its own, so that nobody waits for
// the disk: a job makes the bytes of one or more records (from rows that are
// shared, never changed, so any thread may read them), the thread appends
// them and flushes them to the disk before the next job.

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kelvari {

class JournalWriter {
public:
    using Job = std::function<QByteArray()>;

    explicit JournalWriter(QString path);
    // Writes what is queued, then stops.
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    void append(Job job);
    // Returns once every job queued so far is on the disk.
    void waitUntilWritten();
    // False once a write failed (a full disk, a folder gone): later jobs are
    // dropped, since a journal with a gap could not be replayed.
    bool healthy() const;

private:
    void run();

    QString m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    bool m_healthy = true;
    std::thread m_thread;
};

} // namespace kelvari
