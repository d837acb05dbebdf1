#pragma once
// Cell-by-cell search of a grid (the search methods of GridSorter, declared in
// grid/gridsort.h) and the reading of date-time texts it uses for soDate keys.

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace kelvari {

// Reads a date and time the way the system reads date-time texts: year/month/day
// (a two-digit year falls within 50 years of today), then optionally
// hour:minute[:second[.millisecond]] with an optional AM or PM; either part may
// stand alone. Returns milliseconds on a continuous scale; raises AppError
// "'<text>' は日付または時刻ではありません" when the text is not a date and time.
qint64 readSystemDateTime(QByteArrayView text);

// The conversion error for a text that is not a date and time.
QString notADateTimeMessage(QByteArrayView text);

// The first place at or after `from` (a character's first byte) where `key`
// occurs in `text` as whole characters, -1 if none. A match never begins on the
// second byte of a double-byte character: "A" is not found in ア (83 41).
qsizetype indexOfCharacters(QByteArrayView text, QByteArrayView key, qsizetype from = 0);

// The text with its katakana written as hiragana (ア as あ), so that either
// matches the other. Every byte keeps its place: a match in the folded text is
// a match at the same bytes of the text. Katakana without a hiragana in
// Shift-JIS (ヴ, ヵ, ヶ) and half-width katakana stay as they are.
QByteArray foldKana(QByteArrayView text);

} // namespace kelvari
