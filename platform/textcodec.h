#pragma once
// The program's one text codec. What the program stores is Shift-JIS (the
// functions of platform/sjis.h live in textcodec.cpp); the word lists of
// other input methods come in UTF-8, UTF-16 and EUC-JP as well. Every
// converter the program uses is made in textcodec.cpp and nowhere else.
//
// Decoding is strict: bytes are never read in an encoding they are not valid
// in, and nothing is replaced or dropped. Where several encodings read a file,
// the evidence decides: a byte-order mark, a coding cookie on the first line
// ("-*- coding: euc-jp -*-"), else the reading that gives kana and kanji
// rather than runs of half-width katakana or stray symbols.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace kelvari {

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, ShiftJis, EucJp };

// "UTF-8", "UTF-16LE", "UTF-16BE", "Shift-JIS", "EUC-JP".
QString encodingName(TextEncoding encoding);

// The names a user gives on the command line: "utf-8", "utf-16" (little-endian
// unless the file's mark says otherwise), "shift-jis", "euc-jp"; case does not
// matter, and "utf8", "sjis", "cp932" and "eucjp" are understood too.
std::optional<TextEncoding> encodingFromUserName(QStringView name);
QStringList encodingUserNames();

// Where bytes stop being text of an encoding: the byte offset from the start
// of the file and the 1-based line it lies on.
struct DecodeFailure {
    TextEncoding encoding = TextEncoding::Utf8;
    qsizetype offset = 0;
    int line = 1;
};

// All of `bytes` (a byte-order mark already cut off) as text of `encoding`;
// none when some byte is no character of it. `failure` then says where, with
// offsets counted from `bytes` plus `offsetBase`.
std::optional<QString> decodeStrict(QByteArrayView bytes, TextEncoding encoding,
                                    DecodeFailure *failure = nullptr, qsizetype offsetBase = 0);

// Text in UTF-8 or UTF-16 (without a byte-order mark); Shift-JIS goes through
// sjis::encode, which reports what it cannot hold.
QByteArray encodeUnicode(QStringView text, TextEncoding encoding);
// The same appended to `out`, without a copy of its own.
void appendUnicode(QStringView text, TextEncoding target, QByteArray &out);

// Shift-JIS bytes appended to `out` in `target` (UTF-8 or UTF-16), a piece of
// whole lines at a time so that no copy of a large list in UTF-16 is made.
// False when the bytes are not valid Shift-JIS; `out` is incomplete then.
bool appendFromShiftJis(QByteArrayView bytes, TextEncoding target, QByteArray &out);

// How the encoding of a file was decided.
enum class EncodingEvidence {
    Given,         // the user named it
    ByteOrderMark, // the file starts with one
    CodingCookie,  // its first line names it
    OnlyReading,   // no other candidate reads the bytes
    Content,       // several read them; this one gives Japanese text
};

struct DecodedFile {
    TextEncoding encoding = TextEncoding::Utf8;
    EncodingEvidence evidence = EncodingEvidence::OnlyReading;
    QString text;
    // When no encoding read the file: where each one tried stopped, in the
    // order tried. `text` is empty then.
    QList<DecodeFailure> failures;
    // A coding cookie named this encoding, which is not read ("euc-jis-2004").
    QString unreadEncoding;
    bool ok() const { return failures.isEmpty(); }
};

// Decodes a whole file. `candidates` are the encodings its format is published
// in, the likeliest first; a byte-order mark or a coding cookie may name
// another. `given` overrides the guess (a UTF-16 mark still tells the byte order).
DecodedFile decodeFile(QByteArrayView bytes, const QList<TextEncoding> &candidates,
                       std::optional<TextEncoding> given = std::nullopt);

// "UTF-8 (先頭行の指定による)" and the like, for a report.
QString describeEncoding(const DecodedFile &decoded);

// The refusal for a file no encoding reads: the line and byte offset where
// each encoding tried stopped.
QString decodeRefusal(const DecodedFile &decoded);

namespace sjis {

// Text to CP932 without saying what went wrong: none when some character has
// no CP932 form. For bulk work whose caller narrows a failure down itself.
std::optional<QByteArray> encodeIfPossible(QStringView text);

// The fast part of encodeIfPossible for bulk work: writes the text's bytes (at
// most two a character) at `out` and gives their end, or null when some
// character needs more than the code page's table as it stands (the other
// forms among them); the caller then takes encodeIfPossible.
char *encodeByTable(QStringView text, char *out);

// Text from Linux and macOS writes some JIS characters with other code points
// than the code page's table (U+301C wave dash where the table has U+FF5E,
// U+2212, U+2014, U+00A2, U+00A3, U+00AC, U+2016). Encoding takes those as the
// characters they stand for, so they are typed, pasted and imported like any
// other; a saved file read back gives the table's forms. This is the table's
// form for one of them, or `c`.
char16_t tableForm(char16_t c);

} // namespace sjis
} // namespace kelvari
