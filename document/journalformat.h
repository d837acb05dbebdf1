#pragma once
// The recovery journal's file: a head line, then records, each its length and
// a CRC-32 ahead of its bytes. A file cut off at any byte (the program killed
// while writing) still reads up to its last whole record; a record whose bytes
// do not match their checksum ends the reading there.
//
// The records of one document, in order:
//   Start   — which document: its name, and the file it was read from or last
//             saved to with that file's stamp and hash (none for a new one);
//   Rows    — the first holds every data row of the document as it was then
//             (from no rows at all); each later one the change since (RowChanges);
//   Comment — the comment's text, when it changed.
// Every record carries the time it was made.

#include "document/diskstate.h"
#include "document/rowchanges.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace kelvari {

struct JournalStart {
    QString documentName;  // what the window calls it: a path, or "新規辞書<N>.jmf"
    bool fromFile = false; // read from or saved to documentName
    FileStamp stamp;       // that file as read or saved
    quint64 hash = 0;
};

struct JournalEntry {
    enum class Kind : quint8 { Start = 1, Rows = 2, Comment = 3 };
    Kind kind = Kind::Rows;
    qint64 timeMs = 0; // since the epoch
    JournalStart start;
    RowChanges rows;
    QString comment;
};

// The bytes a journal file starts with.
QByteArray journalHead();
QByteArray encodeJournalEntry(const JournalEntry &entry);

struct JournalContents {
    bool isJournal = false; // the head was there
    std::vector<JournalEntry> entries;
    bool damaged = false; // bytes after the last whole record that are not one
};
JournalContents decodeJournal(QByteArrayView bytes);

quint32 crc32Of(QByteArrayView bytes);

} // namespace kelvari
