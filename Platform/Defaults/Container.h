#pragma once

#include <QString>

#include <optional>

namespace platform {

// Where each kind of data lives on disk. Every folder can be moved by an environment variable, so
// that two instances with different overrides behave as two devices and tests get fresh folders.
// The library's folders are private: created 0700, a looser mode is tightened at every call, and a
// folder that is not the user's is not used (an empty optional).
class Container
{
public:
    // The shared app-group container: $XDG_DATA_HOME/quillary/<groupId>/, or QUILLARY_GROUP_DIR.
    // The folder is created when missing; an empty optional means it could not be created.
    static std::optional<QString> appGroup(const QString &groupId);
    // The folder of each program's standard settings: $XDG_CONFIG_HOME/quillary/, or
    // QUILLARY_CONFIG_DIR.
    static std::optional<QString> configDirectory();
    // A folder only the user can enter (0700) for temporary files such as exports:
    // $XDG_RUNTIME_DIR/quillary when that is set, else the cache folder. The mode is checked and
    // repaired every time, so a folder someone else prepared is never used as it is.
    static std::optional<QString> privateTemporaryDirectory();

    // Makes the folder private (see above), creating it and any missing parents (the parents with
    // the usual mode); its absolute path, or nothing when it cannot be made or is another user's.
    // For folders of the library inside a container, such as the stores' folder.
    static std::optional<QString> privateFolder(const QString &path);
};

} // namespace platform
