#pragma once
// A small tmpfs mounted for the life of the object (Linux, root only): the
// writers' tests make the disk run out on it, or make it read-only, under a
// program that writes there.

#ifdef Q_OS_LINUX
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kelvari::test {

class SmallTmpfs {
public:
    explicit SmallTmpfs(const QString &path, const QString &size = QStringLiteral("64k"))
        : m_path(path) {
        QDir().mkpath(path);
        m_failure = run(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=") + size, QStringLiteral("tmpfs"), path});
        m_mounted = m_failure.isEmpty();
    }
    ~SmallTmpfs() {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    const QString &failure() const { return m_failure; }

    // Fills the file system up to `room` bytes with one file.
    bool fillLeaving(qint64 room) const {
        QFile filler(QDir(m_path).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
        // tmpfs counts whole pages: cut the filler back to a page boundary, less the room.
        return filler.resize(filler.size() / page.size() * page.size() - room);
    }

    // From now on nothing can be written there, not even by root.
    bool makeReadOnly() {
        return run(QStringLiteral("mount"),
                   {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_path})
            .isEmpty();
    }

private:
    // Empty when the command ran and succeeded, else what went wrong.
    static QString run(const QString &program, const QStringList &args) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return program + QStringLiteral(" did not run");
        if (process.exitCode() != 0)
            return QString::fromLocal8Bit(process.readAll()).trimmed();
        return {};
    }

    QString m_path;
    QString m_failure;
    bool m_mounted = false;
};

} // namespace kelvari::test
#endif
