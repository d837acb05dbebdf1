/*
 * Reads an XML property list whose top element is an array, bare or inside plist. It keeps, for
 * every array item, the "phrase" and "shortcut" string values of a dict and the item's 1-based
 * position. Other keys, values and non-dict items are passed over once they are found well nested,
 * and a non-dict item still becomes an entry with empty fields. One Reader moves a byte cursor
 * forward and returns false at the first malformed construct; readPlistXml then gives nullopt.
 * Text is gathered as UTF-8 bytes with its references resolved, then decoded strictly, so a string
 * that is not UTF-8 fails as NotUtf8 with its entry's index.
 */
#include "interop/plistxml.h"

#include "interop/propertylist.h"
#include "platform/textcodec.h"

#include <cstring>
#include <string_view>

namespace kelvari {

namespace {

// name points into the input bytes. Attributes are checked for form but not kept.
struct Tag {
    QByteArrayView name;
    bool end = false;   // </name>
    bool empty = false; // <name/>
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ASCII only, so a tag name with any other byte fails in readTag.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '.' || c == '-';
}

// Encodes one code point in 1 to 4 bytes; callers pass nothing above 0x10FFFF and no surrogates.
// For example, U+3042 gives E3 81 82.
void appendUtf8(QByteArray &out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Every method returns false when the document is not well formed; the
// reader then stops, and m_error says why.
class Reader {
public:
    // A cursor and an end pointer into the caller's bytes, which readPlistXml keeps alive for the
    // Reader's whole life.
    explicit Reader(QByteArrayView xml) : m_p(xml.data()), m_end(xml.data() + xml.size()) {}

    std::optional<std::vector<PlistEntry>> read(PlistXmlError *error) {
        std::vector<PlistEntry> entries;
        if (!readDocument(entries)) {
            if (error)
                *error = m_error;
            return std::nullopt;
        }
        return entries;
    }

private:
    const char *m_p;
    const char *const m_end;
    PlistXmlError m_error;
    // Reused for every key and string; each reader of text empties it first.
    QByteArray m_text; // one key or string, its references resolved

    bool atEnd() const { return m_p == m_end; }

    void skipSpaces() {
        while (m_p != m_end && isSpace(*m_p))
            ++m_p;
    }

    // The length test comes first, so the compare never reads past m_end.
    bool startsWith(std::string_view s) const {
        return size_t(m_end - m_p) >= s.size() && std::memcmp(m_p, s.data(), s.size()) == 0;
    }

    // On failure m_p is left where it was; on success it stands just past the terminator.
    bool skipPast(std::string_view terminator) {
        const std::string_view rest(m_p, size_t(m_end - m_p));
        const size_t at = rest.find(terminator);
        if (at == std::string_view::npos)
            return false;
        m_p += at + terminator.size();
        return true;
    }

    // <!DOCTYPE …>, with an internal subset in brackets, quoted literals and
    // comments.
    bool skipDoctype() {
        // Brackets and quotes are tracked so that a '>' inside the internal subset or a literal
        // does not end it. For example, <!DOCTYPE p [<!ENTITY a "x>y">]> ends only at its last
        // '>', where brackets is back to 0.
        int brackets = 0;
        char quote = 0;
        while (m_p != m_end) {
            const char c = *m_p;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (startsWith("<!--")) {
                if (!skipPast("-->"))
                    return false;
                // skipPast has already moved past "-->", so the ++m_p below must not run.
                continue;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                ++m_p;
                return true;
            }
            ++m_p;
        }
        return false;
    }

    // Passes over a comment, a processing instruction or, inside elements, a
    // CDATA section: nullopt when none starts here, false when it is not closed.
    std::optional<bool> skipNonElement(bool inElement) {
        // A CDATA section is looked for only inside elements, where it may stand.
        if (startsWith("<!--"))
            return skipPast("-->");
        if (startsWith("<?"))
            return skipPast("?>");
        if (inElement && startsWith("<![CDATA["))
            return skipPast("]]>");
        return std::nullopt;
    }

    // White space, comments, processing instructions and the document type.
    bool skipMisc() {
        // Misc items may follow one another in any order. The loop stops at the first byte that
        // starts none of them, without checking that byte.
        for (;;) {
            skipSpaces();
            if (startsWith("<!DOCTYPE")) {
                if (!skipDoctype())
                    return false;
            } else if (const std::optional<bool> skipped = skipNonElement(false)) {
                if (!*skipped)
                    return false;
            } else {
                return true;
            }
        }
    }

    // Reads '<', an optional '/', a name and any attributes; an end tag may have only spaces
    // before '>'. Attribute values are passed over up to their matching quote.
    bool readTag(Tag &tag) {
        if (atEnd() || *m_p != '<')
            return false;
        ++m_p;
        tag = Tag();
        if (m_p != m_end && *m_p == '/') {
            tag.end = true;
            ++m_p;
        }
        const char *name = m_p;
        while (m_p != m_end && isNameChar(*m_p))
            ++m_p;
        if (m_p == name)
            return false;
        tag.name = QByteArrayView(name, m_p - name);
        for (;;) {
            skipSpaces();
            if (atEnd())
                return false;
            if (*m_p == '>') {
                ++m_p;
                return true;
            }
            if (tag.end)
                return false;
            if (startsWith("/>")) {
                m_p += 2;
                tag.empty = true;
                return true;
            }
            // name = "value"
            const char *attribute = m_p;
            while (m_p != m_end && isNameChar(*m_p))
                ++m_p;
            if (m_p == attribute)
                return false;
            skipSpaces();
            if (atEnd() || *m_p != '=')
                return false;
            ++m_p;
            skipSpaces();
            if (atEnd() || (*m_p != '"' && *m_p != '\''))
                return false;
            const char quote = *m_p++;
            while (m_p != m_end && *m_p != quote)
                ++m_p;
            if (atEnd())
                return false;
            ++m_p;
        }
    }

    // The tag that must come next (after white space and comments).
    bool nextTag(Tag &tag) { return skipMisc() && readTag(tag); }

    // &amp; &lt; &gt; &quot; &apos; &#n; &#xn;
    bool readReference() {
        // The ';' may lie at most 12 bytes after '&', so a name of at most 11 characters is read.
        // An unknown named reference fails.
        const char *semicolon = m_p + 1;
        while (semicolon != m_end && *semicolon != ';' && semicolon - m_p < 12)
            ++semicolon;
        if (semicolon == m_end || *semicolon != ';')
            return false;
        const std::string_view name(m_p + 1, size_t(semicolon - m_p - 1));
        m_p = semicolon + 1;
        if (name == "amp")
            m_text += '&';
        else if (name == "lt")
            m_text += '<';
        else if (name == "gt")
            m_text += '>';
        else if (name == "quot")
            m_text += '"';
        else if (name == "apos")
            m_text += '\'';
        else if (name.size() >= 2 && name[0] == '#')
            return readCharacterReference(name.substr(1));
        else
            return false;
        return true;
    }

    // The caller passes at least one character. Only a lowercase 'x' marks hex, so &#X41; fails.
    bool readCharacterReference(std::string_view digits) {
        int base = 10;
        if (digits[0] == 'x') {
            base = 16;
            digits.remove_prefix(1);
        }
        if (digits.empty())
            return false;
        char32_t c = 0;
        for (const char d : digits) {
            int value = -1;
            if (d >= '0' && d <= '9')
                value = d - '0';
            else if (base == 16 && d >= 'a' && d <= 'f')
                value = d - 'a' + 10;
            else if (base == 16 && d >= 'A' && d <= 'F')
                value = d - 'A' + 10;
            if (value < 0)
                return false;
            c = c * char32_t(base) + char32_t(value);
            // Checking after each digit keeps c at or below 0x10FFFF, so c * 16 + 15 never
            // overflows.
            if (c > 0x10FFFF)
                return false;
        }
        // The character zero and UTF-16 surrogate halves are refused.
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        appendUtf8(m_text, c);
        return true;
    }

    // The text of an element up to its end tag </closing>, into m_text.
    bool readText(QByteArrayView closing) {
        m_text.resize(0);
        for (;;) {
            const char *run = m_p;
            while (m_p != m_end && *m_p != '<' && *m_p != '&' && *m_p != '\r')
                ++m_p;
            m_text.append(run, m_p - run);
            if (atEnd())
                return false;
            // Both CR LF and a lone CR become one LF.
            if (*m_p == '\r') { // line ends read as LF, as in any XML reader
                m_text += '\n';
                ++m_p;
                if (m_p != m_end && *m_p == '\n')
                    ++m_p;
            } else if (*m_p == '&') {
                if (!readReference())
                    return false;
            } else if (startsWith("<![CDATA[")) {
                m_p += 9;
                const char *data = m_p;
                if (!skipPast("]]>"))
                    return false;
                // CDATA is copied as it is, without resolving references; m_p - 3 leaves out
                // "]]>".
                m_text.append(data, m_p - 3 - data);
            } else if (startsWith("<!--")) {
                if (!skipPast("-->"))
                    return false;
            } else {
                Tag tag;
                return readTag(tag) && tag.end && tag.name == closing;
            }
        }
    }

    // Passes over an element and everything in it, checking that it is closed.
    bool skipElement(const Tag &start) {
        // Keeps a stack of open names, and an end tag that does not match the top fails. Text
        // between tags is passed over without being read.
        if (start.empty)
            return true;
        std::vector<QByteArrayView> open{start.name};
        while (!open.empty()) {
            while (m_p != m_end && *m_p != '<')
                ++m_p;
            if (const std::optional<bool> skipped = skipNonElement(true)) {
                if (!*skipped)
                    return false;
            } else {
                Tag tag;
                if (!readTag(tag))
                    return false;
                if (tag.end) {
                    if (tag.name != open.back())
                        return false;
                    open.pop_back();
                } else if (!tag.empty) {
                    open.push_back(tag.name);
                }
            }
        }
        return true;
    }

    bool readString(QString &field, int index) {
        // index is the entry's 1-based number, so the error can name the entry.
        std::optional<QString> text = decodeStrict(m_text, TextEncoding::Utf8);
        if (!text) {
            m_error = {PlistXmlFailure::NotUtf8, index};
            return false;
        }
        field = std::move(*text);
        return true;
    }

    // Each key must be followed by exactly one value element. A later phrase or shortcut key
    // overwrites an earlier one, and a non-string value is skipped, leaving that field empty.
    bool readDict(PlistEntry &entry) {
        for (;;) {
            Tag tag;
            if (!nextTag(tag))
                return false;
            if (tag.end)
                return tag.name == "dict";
            if (tag.name != "key")
                return false;
            m_text.resize(0);
            if (!tag.empty && !readText("key"))
                return false;
            // An empty <key/> leaves m_text empty, so it matches neither field.
            QString *field = m_text == "phrase"     ? &entry.phrase
                             : m_text == "shortcut" ? &entry.shortcut
                                                    : nullptr;
            Tag value;
            if (!nextTag(value) || value.end)
                return false;
            if (field && value.name == "string") {
                m_text.resize(0);
                // An empty <string/> decodes the empty m_text and sets the field to an empty
                // string.
                if ((!value.empty && !readText("string")) || !readString(*field, entry.index))
                    return false;
            } else if (!skipElement(value)) {
                return false;
            }
        }
    }

    bool readArray(std::vector<PlistEntry> &entries) {
        for (;;) {
            Tag tag;
            if (!nextTag(tag))
                return false;
            if (tag.end)
                return tag.name == "array";
            // The index is the count so far plus one, so the first item is 1, and non-dict items
            // are counted too.
            PlistEntry entry{{}, {}, int(entries.size()) + 1};
            // An empty <dict/> is passed over and still yields an entry with empty fields.
            const bool read = tag.name == "dict" && !tag.empty ? readDict(entry) : skipElement(tag);
            if (!read)
                return false;
            entries.push_back(std::move(entry));
        }
    }

    bool readDocument(std::vector<PlistEntry> &entries) {
        // A UTF-8 byte order mark is skipped.
        if (startsWith("\xEF\xBB\xBF"))
            m_p += 3;
        Tag tag;
        if (!nextTag(tag) || tag.end)
            return false;
        const bool inPlist = tag.name == "plist";
        // <plist/>, or a plist that closes at once, counts as no array.
        if (inPlist && (tag.empty || !nextTag(tag) || tag.end)) {
            m_error.failure = PlistXmlFailure::NotArray; // a property list of nothing
            return false;
        }
        if (tag.name != "array") {
            m_error.failure = PlistXmlFailure::NotArray;
            return false;
        }
        // An empty <array/> reads as zero entries without an error.
        if (!tag.empty && !readArray(entries))
            return false;
        if (inPlist && (!nextTag(tag) || !tag.end || tag.name != "plist"))
            return false;
        // After the root only white space, comments, processing instructions or a document type
        // may follow, up to the very end.
        return skipMisc() && atEnd();
    }
};

} // namespace

std::optional<std::vector<PlistEntry>> readPlistXml(QByteArrayView xml, PlistXmlError *error) {
    return Reader(xml).read(error);
}

} // namespace kelvari
