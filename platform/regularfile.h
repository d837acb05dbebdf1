#pragma once
// Opening a file for reading by its path without ever waiting: only a regular
// file is opened. Opening a named pipe waits until something writes to it, and
// a device may never end, so either would freeze the program that reads it.

#include <QFile>

namespace kelvari {

// Opens `file` (by its fileName()) read-only, with `extraMode` added. Throws
// IoError: "不正なﾌｧｲﾙ名です" for anything but a regular file (a folder, a pipe, a
// device), and the program's messages for the other failures. Also a file that
// turned into a pipe between the look and the open is refused without waiting.
void openRegularFileForReading(QFile &file, QIODevice::OpenMode extraMode = {});

} // namespace kelvari
