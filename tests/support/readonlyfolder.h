#pragma once
// Takes the write permission of a folder away for the life of the object, and
// gives the folder its permissions back however the test ends.

#include <QFile>
#include <QString>

namespace kelvari::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString path)
        : m_path(std::move(path)), m_permissions(QFile::permissions(m_path)) {
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser |
                                          QFile::ExeUser);
    }
    ~ReadOnlyFolder() { QFile::setPermissions(m_path, m_permissions); }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    QString m_path;
    QFile::Permissions m_permissions;
};

} // namespace kelvari::test
