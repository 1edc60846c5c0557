#pragma once

#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>

namespace testsupport {

// A fresh set of data folders for one test: the app-group container and the settings folder live
// in one temporary folder, and the overriding environment variables point at them until the object
// is destroyed. No cloud server is configured meanwhile, so a test reaches none by accident.
class TempContainer
{
public:
    TempContainer();
    ~TempContainer();
    TempContainer(const TempContainer &) = delete;
    TempContainer &operator=(const TempContainer &) = delete;

    QString root() const { return m_dir.path(); }
    QString groupDir() const;
    QString configDir() const;
    QString runtimeDir() const;
    // The environment a child process needs to see the same folders.
    QStringList environment() const;

private:
    void set(const char *name, const QString &value);
    void unset(const char *name);

    QTemporaryDir m_dir;
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

} // namespace testsupport
