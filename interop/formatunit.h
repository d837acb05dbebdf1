#pragma once
// One format of another input method's word list, as one unit: its name, files
// and encodings, how a file of it is told for "auto", how it maps parts of
// speech, and how its lines are read and written. The units are in
// interop/formats/; formatlist.h lists them.

#include "interop/exporter.h"
#include "interop/importer.h"
#include "interop/posmapping.h"
#include "platform/textcodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <string_view>

namespace kelvari {

class EntryCollector;

struct InteropFormatInfo {
    InteropFormat format;
    QString name;         // "mozc": the command line's name
    QString label;        // what a file dialog's filter calls it
    QStringList suffixes; // without the dot; the first is given to new files
    // The encodings the format is published in, the likeliest first. A
    // byte-order mark or a coding cookie may still name another. None: the
    // file says its own encoding (a property list).
    QList<TextEncoding> encodings;
    bool exports = true; // false: import only
};

// Reads a file's lines, one after another, into an EntryCollector.
class LineReader {
public:
    virtual ~LineReader() = default;
    // A line that is neither blank nor holds a NUL; the text stays valid
    // until the collected entries are taken.
    virtual void line(int number, QStringView text) = 0;
    virtual void blankLine() {}
    // After the last line.
    virtual void finish() {}
};

// How one entry is laid out on its lines (CP932): reading, word and part of
// speech with what goes before, between and after them.
struct LineShape {
    std::string_view start;
    std::string_view afterReading;
    std::string_view afterWord; // then the part of speech, where the format has one
    std::string_view end;
};

class FormatUnit {
public:
    explicit FormatUnit(InteropFormatInfo info) : m_info(std::move(info)) {}
    virtual ~FormatUnit() = default;
    FormatUnit(const FormatUnit &) = delete;
    FormatUnit &operator=(const FormatUnit &) = delete;

    const InteropFormatInfo &info() const { return m_info; }
    InteropFormat format() const { return m_info.format; }

    // -- Telling a file's format for "auto"
    // The file begins with this format's binary signature.
    virtual bool hasSignature(QByteArrayView) const { return false; }
    // A header line that names this format.
    virtual bool isHeader(QStringView) const { return false; }
    // The first entry's line (with the line after it) has this format's shape.
    virtual bool looksLikeEntry(QStringView, QStringView) const { return false; }

    // -- Parts of speech; null when the format has none: its entries come in
    // as 名詞 and go out without one.
    virtual const PosTable *partsOfSpeech() const { return nullptr; }

    // -- Reading
    // The file's entries. The default decodes the text in the format's
    // encodings and gives its lines to a lineReader().
    virtual ImportResult read(QByteArrayView fileBytes, const ImportOptions &options) const;
    virtual std::unique_ptr<LineReader> lineReader(EntryCollector &out) const;

    // -- Writing
    // The first character of a line this format's readers pass over; a
    // reading may not begin with it. 0: there is none.
    virtual char commentMark() const { return 0; }
    // Why a row the format's lines cannot hold is left out ("行目：…"); null
    // when they can.
    virtual const char16_t *cannotHold(std::string_view /*reading*/, std::string_view /*word*/,
                                       std::string_view /*pos*/) const {
        return nullptr;
    }
    // How the writer lays out each entry in the CP932 lines it builds.
    virtual LineShape lineShape() const = 0;
    // The file from those lines, `entries` of them (which the format may
    // count otherwise); none when the lines do not decode. The default is UTF-8.
    virtual std::optional<QByteArray> writeFile(const QByteArray &lines, int &entries,
                                                const ExportOptions &options) const;

private:
    InteropFormatInfo m_info;
};

} // namespace kelvari
