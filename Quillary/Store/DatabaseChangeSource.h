#pragma once

#include <optional>

namespace quillary {

// Who made a change of the library.
enum class DatabaseChangeSource {
    // A save through this process's main (view) context.
    app = 0,
    // Anyone else: the other program, background contexts (the duplicate clean-up among them)
    // and the cloud mirroring.
    remote = 1,
};

namespace databaseChangeSource {

int toRaw(DatabaseChangeSource source);
// Nothing for an integer other than 0 or 1.
std::optional<DatabaseChangeSource> fromRaw(int raw);

} // namespace databaseChangeSource

} // namespace quillary
