#pragma once

#include <QString>

#include <optional>

namespace testsupport {

// Whether another local user (nobody, uid 65534) can read the file, tried for real with setpriv.
// Nothing when the test cannot switch users (not run as root, or setpriv missing); the caller
// then skips with anotherUserSkipReason().
std::optional<bool> readableByAnotherUser(const QString &path);
QString anotherUserSkipReason();

// Gives the file or folder to that other user (for tests of files that are not ours); false when
// that is not possible here.
bool giveToAnotherUser(const QString &path);

} // namespace testsupport
