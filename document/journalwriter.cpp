/*
 * Runs one background thread that takes each queued batch of jobs at once, appends their bytes to
 * one file and flushes them, then wakes anyone waiting. The mutex guards the queue and the busy,
 * stop and healthy flags that callers share with that thread.
 */
#include "document/journalwriter.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace kelvari {

// m_thread is the last member, so run starts only after everything it uses exists.
JournalWriter::JournalWriter(QString path) : m_path(std::move(path)), m_thread([this] { run(); }) {}

JournalWriter::~JournalWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void JournalWriter::append(Job job) {
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void JournalWriter::waitUntilWritten() {
    std::unique_lock lock(m_mutex);
    // m_busy matters here: run empties the queue before writing, so an empty queue alone could
    // return while a batch is still being written.
    m_written.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

bool JournalWriter::healthy() const {
    const std::lock_guard lock(m_mutex);
    return m_healthy;
}

void JournalWriter::run() {
    QFile file(m_path);
    bool opened = false;
    for (;;) {
        std::deque<Job> jobs;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_jobs.empty())
                return; // stopping, and nothing left
            jobs.swap(m_jobs);
            m_busy = true;
        }
        bool ok = true;
        {
            const std::lock_guard lock(m_mutex);
            // Once unhealthy, a batch's jobs are dropped without being run, yet m_busy still
            // clears, so waiters return.
            ok = m_healthy;
        }
        if (ok && !opened)
            ok = opened = file.open(QIODevice::WriteOnly | QIODevice::Append);
        for (Job &job : jobs) {
            if (!ok)
                break;
            const QByteArray bytes = job();
            ok = file.write(bytes) == bytes.size();
        }
        if (ok)
            ok = file.flush();
#ifdef Q_OS_UNIX
        if (ok)
            ::fdatasync(file.handle());
#endif
        {
            const std::lock_guard lock(m_mutex);
            m_healthy = m_healthy && ok;
            m_busy = false;
        }
        m_written.notify_all();
    }
}

} // namespace kelvari
