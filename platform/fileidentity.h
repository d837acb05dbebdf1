#pragma once
// Whether two paths lead to one file, however they are spelled.

#include <QString>

namespace kelvari {

// True when `a` and `b` both exist and are one file: the same canonical path
// (also through symbolic links and "..") or the same file of the same device (a
// hard link, a second mount).
bool isSameFile(const QString &a, const QString &b);

} // namespace kelvari
