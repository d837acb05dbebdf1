#pragma once
// Who a file belongs to: the user it is owned by, where the system keeps such
// a thing, and the folders that belong to the system's installer rather than
// to any user.

#include <QString>
#include <optional>

namespace kelvari::FileOwner {

// The user the program runs as; none where files carry no user id.
std::optional<uint> currentUserId();
// The user id that owns the file or folder; none when the system cannot say.
std::optional<uint> ownerId(const QString &path);
// Whether the path (links resolved) lies where the system installs programs for
// every user: /usr, /opt and their like on Unix, the program-files and Windows
// folders on Windows. What lies there belongs to the package manager or an
// administrator's installer even when the running user may write it.
bool inSystemProgramLocation(const QString &path);

} // namespace kelvari::FileOwner
