/*
 * Points the program's environment variables at folders inside one temporary directory and puts
 * the old values back on destruction. Each change goes through set(), which first records the
 * value it replaces.
 */
#include "tests/support/TempContainer.h"

#include <QDir>
#include <QProcessEnvironment>

namespace testsupport {

TempContainer::TempContainer()
{
    QDir root(m_dir.path());
    for (const char *sub : {"group", "config", "runtime"}) {
        root.mkpath(QString::fromLatin1(sub));
    }
    // XDG_RUNTIME_DIR must be accessible to its owner alone.
    QFile::setPermissions(runtimeDir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    set("QUILLARY_GROUP_DIR", groupDir());
    set("QUILLARY_CONFIG_DIR", configDir());
    unset("QUILLARY_CLOUD_URL");
    set("XDG_RUNTIME_DIR", runtimeDir());
}

TempContainer::~TempContainer()
{
    // Runs before m_dir is destroyed, so the variables stop naming the folders before these are
    // deleted.
    for (const auto &[name, value] : m_saved) {
        if (value) {
            qputenv(name.constData(), *value);
        } else {
            qunsetenv(name.constData());
        }
    }
}

QString TempContainer::groupDir() const
{
    return m_dir.filePath(QStringLiteral("group"));
}

QString TempContainer::configDir() const
{
    return m_dir.filePath(QStringLiteral("config"));
}

QString TempContainer::runtimeDir() const
{
    return m_dir.filePath(QStringLiteral("runtime"));
}

QStringList TempContainer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    return env.toStringList();
}

void TempContainer::set(const char *name, const QString &value)
{
    const QByteArray key(name);
    // Only the first value is kept, so setting a name twice still restores the one from before. An
    // unset variable is saved as nullopt, apart from one set to an empty text.
    if (!m_saved.count(key)) {
        m_saved[key]
            = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    qputenv(name, value.toUtf8());
}

void TempContainer::unset(const char *name)
{
    set(name, QString());
    qunsetenv(name);
}

} // namespace testsupport
