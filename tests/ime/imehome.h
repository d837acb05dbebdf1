#pragma once
// A home of its own for tests that touch input methods' files: $HOME, the XDG
// folders and the data root all point into one temporary folder while the
// object lives, and a stand-in of the system's data folders tells which
// engines are installed. isTemporary() says that none of them is a real
// account's; tests refuse to run otherwise.

#include "ime/imeenvironment.h"
#include "tests/support/testdataroot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace kelvari::test {

// The engine's own dictionary list, as fcitx5-skk's package installs it.
inline const QByteArray kSkkDefaultList =
    "type=file,file=$FCITX_CONFIG_DIR/skk/user.dict,mode=readwrite\n"
    "type=file,file=/usr/share/skk/SKK-JISYO.L,mode=readonly\n";

class ImeHome {
public:
    ImeHome() {
        if (!m_dir.isValid())
            return;
        m_env.emplace_back(std::make_unique<ScopedEnv>("HOME", encoded(home())));
        m_env.emplace_back(std::make_unique<ScopedEnv>(
            "XDG_CONFIG_HOME", encoded(home() + QStringLiteral("/.config"))));
        m_env.emplace_back(std::make_unique<ScopedEnv>(
            "XDG_DATA_HOME", encoded(home() + QStringLiteral("/.local/share"))));
        m_env.emplace_back(std::make_unique<ScopedEnv>("XDG_DATA_DIRS", encoded(system())));
        m_env.emplace_back(std::make_unique<ScopedEnv>("KELVARI_HOME", encoded(dataRoot())));
        QDir().mkpath(home());
        QDir().mkpath(dataRoot());
        for (const char *mark :
             {"fcitx5/addon/mozc.conf", "fcitx5/addon/anthy.conf", "fcitx5/addon/skk.conf"})
            writeFileBytes(system() + u'/' + QLatin1String(mark), "[Addon]\n");
        writeFileBytes(system() + QStringLiteral("/fcitx5/skk/dictionary_list"), kSkkDefaultList);
    }

    QString root() const { return m_dir.path(); }
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString system() const { return m_dir.filePath(QStringLiteral("system")); }
    QString dataRoot() const { return m_dir.filePath(QStringLiteral("kelvari")); }

    QString mozcDb() const { return home() + QStringLiteral("/.config/mozc/user_dictionary.db"); }
    QString anthyFile() const { return home() + QStringLiteral("/.anthy/private_words_default"); }
    QString skkList() const {
        return home() + QStringLiteral("/.local/share/fcitx5/skk/dictionary_list");
    }

    // The environment as the library reads it from the process.
    ime::ImeEnvironment env() const { return ime::ImeEnvironment::fromProcess(); }

    void removeEngine(const char *mark) const {
        QFile::remove(system() + QStringLiteral("/fcitx5/addon/") + QLatin1String(mark));
    }

    // Every variable that leads to an input method's files or to the data root
    // names a folder of this object's, under the system's temporary folder,
    // and the account's real home is none of them.
    bool isTemporary() const {
        if (!m_dir.isValid())
            return false;
        const QString temp = QDir::cleanPath(QDir::tempPath()) + u'/';
        const QString inside = QDir::cleanPath(root()) + u'/';
        const QString real = accountHome();
        for (const char *name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "KELVARI_HOME"}) {
            const QString value = QDir::cleanPath(QFile::decodeName(qgetenv(name)));
            if (!value.startsWith(inside) || !value.startsWith(temp) || value == real)
                return false;
        }
        return true;
    }

    // The home the account's entry names, which some libraries use instead of $HOME.
    static QString accountHome() {
#ifdef Q_OS_UNIX
        if (const passwd *pw = ::getpwuid(::getuid()))
            return QDir(QFile::decodeName(pw->pw_dir)).canonicalPath();
#endif
        return {};
    }

    // Every file under the home with its bytes, to tell whether anything changed.
    QMap<QString, QByteArray> homeFiles() const {
        QMap<QString, QByteArray> files;
        QDirIterator it(home(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(QDir(home()).relativeFilePath(path), readFileBytes(path));
        }
        return files;
    }

private:
    static QByteArray encoded(const QString &path) {
        return QFile::encodeName(path);
    }

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

} // namespace kelvari::test
