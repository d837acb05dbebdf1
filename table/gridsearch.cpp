/*
 * Provides the helpers a grid search needs and the search itself on GridSorter. The helpers are a
 * double-byte-aware substring search, folding of one kana range onto another, and a date and time
 * parser. FindFirst, FindFirstInRow or FindFirstInCol fill a SearchArea and call startSearch.
 * FindNext then walks cells from the current position, compares each with the key according to the
 * key type, and steps past a match so the next call continues after it. m_reverseSearch sets the
 * walk direction, and SetReverseSearch repositions when it changes mid-search.
 */
#include "table/gridsearch.h"

#include "platform/errors.h"
#include "platform/sjis.h"
#include "table/byteviews.h"
#include "table/gridsort.h"
#include "table/textcompare.h"

#include <QDate>
#include <algorithm>
#include <optional>
#include <utility>

namespace kelvari {

// Builds the error for text that readSystemDateTime rejects, decoding the bytes with sjis::decode
// for display.
QString notADateTimeMessage(QByteArrayView text) {
    return QStringLiteral("'%1' は日付または時刻ではありません").arg(sjis::decode(text));
}

// from must lie on a character's first byte, since character starts are counted from there. With
// bytes A B C D forming two double-byte characters and key B C, the match at 1 lies inside the
// first character, so at jumps from 0 to 2 and the search resumes at 2.
qsizetype indexOfCharacters(QByteArrayView text, QByteArrayView key, qsizetype from) {
    // `at` walks the characters' first bytes; a byte match found between two of
    // them began on a second byte and is passed over.
    qsizetype at = from;
    for (;;) {
        const qsizetype found = text.indexOf(key, at);
        if (found < 0)
            return -1;
        while (at < found)
            at += sjis::isLeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
        if (at == found)
            return found;
    }
}

QByteArray foldKana(QByteArrayView text) {
    QByteArray out = text.toByteArray();
    // The loop stops one byte short of the end, so a lead byte in the last position is left alone.
    // The ++i below skips each double-byte character's second byte.
    for (qsizetype i = 0; i + 1 < out.size(); ++i) {
        if (!sjis::isLeadByte(out[i]))
            continue;
        const auto second = static_cast<unsigned char>(out[i + 1]);
        // ァ (83 40) to ン (83 93) skip 83 7F; ぁ (82 9F) to ん (82 F1) run without a gap.
        if (static_cast<unsigned char>(out[i]) == 0x83 && second >= 0x40 && second <= 0x93 &&
            second != 0x7F) {
            // Second byte 0x93 gives index 0x93 − 0x40 − 1 = 0x52, so the new second byte is 0x9F
            // + 0x52 = 0xF1.
            const int index = second - 0x40 - (second > 0x7F ? 1 : 0);
            out[i] = char(0x82);
            out[i + 1] = char(0x9F + index);
        }
        ++i;
    }
    return out;
}

namespace {

// Cursor over the text being parsed, with p the next byte to read. take moves p only on success,
// but number leaves p moved when it fails on too many digits.
struct Reader {
    QByteArrayView s;
    qsizetype p = 0;

    void skipBlanks() {
        while (p < s.size() && s[p] == ' ')
            ++p;
    }
    bool atEnd() const { return p >= s.size(); }
    bool digitHere() const { return p < s.size() && s[p] >= '0' && s[p] <= '9'; }
    std::optional<int> number(int maxDigits = 9) {
        if (!digitHere())
            return std::nullopt;
        int value = 0, digits = 0;
        while (digitHere()) {
            if (++digits > maxDigits)
                return std::nullopt;
            value = value * 10 + (s[p++] - '0');
        }
        return value;
    }
    bool take(char c) {
        if (p < s.size() && s[p] == c) {
            ++p;
            return true;
        }
        return false;
    }
    // Digits followed by the separator, without consuming anything on failure.
    bool peekNumberThen(char separator) const {
        qsizetype q = p;
        while (q < s.size() && s[q] >= '0' && s[q] <= '9')
            ++q;
        return q > p && q < s.size() && s[q] == separator;
    }
};

// Accepts year/month/day, or month/day with the current year; a single number is rejected, and
// QDate rejects impossible dates. The result is in milliseconds counted from the Julian day
// origin, so a time of day can be added to it.
std::optional<qint64> readDate(Reader &r) {
    std::vector<int> parts;
    while (parts.size() < 3) {
        const auto n = r.number();
        if (!n)
            return std::nullopt;
        parts.push_back(*n);
        if (!r.take('/'))
            break;
    }
    int year, month, day;
    bool yearGiven = true;
    if (parts.size() == 3) {
        year = parts[0];
        month = parts[1];
        day = parts[2];
    } else if (parts.size() == 2) {
        yearGiven = false;
        year = QDate::currentDate().year();
        month = parts[0];
        day = parts[1];
    } else {
        return std::nullopt;
    }
    // A two-digit year lands between 50 years before the current year and 49 after it. The base is
    // the hundred at or below now − 50, and a year still below now − 50 moves up one century.
    if (yearGiven && year < 100) {
        const int now = QDate::currentDate().year();
        year += (now - 50) / 100 * 100;
        if (year < now - 50)
            year += 100;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date.toJulianDay() * qint64(86400000);
}

std::optional<qint64> readTime(Reader &r) {
    // Hours and minutes take up to two digits, and seconds are optional with up to three digits of
    // milliseconds. For example 9:05:07.250 gives ((9·60+5)·60+7)·1000+250 = 32707250.
    const auto hour = r.number(2);
    if (!hour || !r.take(':'))
        return std::nullopt;
    const auto minute = r.number(2);
    if (!minute)
        return std::nullopt;
    int second = 0, ms = 0;
    if (r.take(':')) {
        const auto s = r.number(2);
        if (!s)
            return std::nullopt;
        second = *s;
        if (r.take('.')) {
            const auto m = r.number(3);
            if (!m)
                return std::nullopt;
            ms = *m;
        }
    }
    int h = *hour;
    r.skipBlanks();
    if (!r.atEnd()) {
        // Only the next two bytes are compared; anything else stays unread, so the caller's end
        // check rejects it. 12 AM becomes hour 0, 1 PM becomes 13, and 13 PM fails.
        const QByteArray two =
            upperAscii(r.s.sliced(r.p, std::min<qsizetype>(2, r.s.size() - r.p)));
        if (two == "AM" || two == "PM") {
            if (h > 12)
                return std::nullopt;
            if (two == "AM" && h == 12)
                h = 0;
            else if (two == "PM" && h < 12)
                h += 12;
            r.p += 2;
        }
    }
    if (h > 23 || *minute > 59 || second > 59)
        return std::nullopt;
    return ((qint64(h) * 60 + *minute) * 60 + second) * 1000 + ms;
}

} // namespace

qint64 readSystemDateTime(QByteArrayView text) {
    Reader r{text};
    r.skipBlanks();
    qint64 value = 0;
    bool any = false;
    // Digits followed by a colon begin a time, so the date part is skipped; otherwise a date must
    // come first. A date, a time or both are required, with only blanks around them.
    if (!r.peekNumberThen(':')) {
        const auto date = readDate(r);
        if (!date)
            throw AppError(notADateTimeMessage(text));
        value = *date;
        any = true;
        r.skipBlanks();
    }
    if (!r.atEnd()) {
        const auto time = readTime(r);
        if (!time)
            throw AppError(notADateTimeMessage(text));
        value += *time;
        any = true;
        r.skipBlanks();
    }
    if (!any || !r.atEnd())
        throw AppError(notADateTimeMessage(text));
    return value;
}

// ---------------------------------------------------------------------------
// GridSorter: search

namespace {
// How many rows ahead a search asks for (see FindNext).
constexpr int kPrefetchRows = 8;

} // namespace

void GridSorter::startSearch(const CellStore &cells, QByteArrayView key, const SearchArea &area) {
    Q_UNUSED(cells);
    // The key is kept as given; cells is not read here.
    m_searchKey = key.toByteArray();
    m_area = area;
    m_area.cellsLeft = true;
    m_searchExists = true;
    if (m_reverseSearch) {
        m_area.currentRow = m_area.lastRow;
        m_area.currentCol = m_area.lastCol;
    } else {
        m_area.currentRow = m_area.firstRow;
        m_area.currentCol = m_area.firstCol;
    }
    m_area.cellsLeft = !areaEmpty();
    // Taken with std::exchange, so a start position applies to this one search only. It is used
    // only when it lies inside the area, and with after set the walk begins one cell past it,
    // which ends the search if it was the last cell.
    const std::optional<SearchStart> start = std::exchange(m_searchStart, std::nullopt);
    if (!m_area.cellsLeft || !start)
        return;
    if (start->row >= m_area.firstRow && start->row <= m_area.lastRow &&
        start->col >= m_area.firstCol && start->col <= m_area.lastCol) {
        m_area.currentRow = start->row;
        m_area.currentCol = start->col;
        if (start->after)
            m_area.cellsLeft = step();
    }
}

bool GridSorter::areaEmpty() const {
    // A rectangle without cells (all rows are header rows, say) has nothing to visit.
    return m_area.firstRow > m_area.lastRow || m_area.firstCol > m_area.lastCol;
}

bool GridSorter::FindFirst(const CellStore &cells, GridShape shape, QByteArrayView key,
                           bool rowWise, int &col, int &row) {
    SearchArea a;
    a.lastRow = cells.rowCount() - 1;
    a.lastCol = cells.colCount() - 1;
    a.rowWise = rowWise;
    // hfNot leaves out both fixed rows and fixed columns. hfSmart skips the fixed rows in a
    // row-wise search but walks the fixed columns, and does the reverse column-wise. hfYes keeps
    // the SearchArea's own first row and column.
    switch (m_useFixed) {
    case hfNot:
        a.firstRow = shape.fixedRows;
        a.firstCol = shape.fixedCols;
        break;
    case hfSmart:
        a.firstRow = rowWise ? shape.fixedRows : 0;
        a.firstCol = rowWise ? 0 : shape.fixedCols;
        break;
    case hfYes:
        break;
    }
    startSearch(cells, key, a);
    return FindNext(cells, col, row);
}

bool GridSorter::FindFirstInRow(const CellStore &cells, GridShape shape, QByteArrayView key,
                                int ARow, int &col, int &row) {
    SearchArea a;
    a.rowWise = true;
    a.firstRow = a.lastRow = ARow;
    a.firstCol = m_useFixed == hfNot ? shape.fixedCols : 0;
    a.lastCol = cells.colCount() - 1;
    startSearch(cells, key, a);
    return FindNext(cells, col, row);
}

bool GridSorter::FindFirstInCol(const CellStore &cells, GridShape shape, QByteArrayView key,
                                int ACol, int &col, int &row) {
    SearchArea a;
    a.rowWise = false;
    a.firstCol = a.lastCol = ACol;
    a.firstRow = m_useFixed == hfNot ? shape.fixedRows : 0;
    a.lastRow = cells.rowCount() - 1;
    startSearch(cells, key, a);
    return FindNext(cells, col, row);
}

// Moves one cell in the current direction and wraps to the next line, returning whether the new
// position lies in the area. Row-wise over columns 1 to 3, forward from column 3 of row 4 goes to
// column 1 of row 5, and backward from column 1 goes to column 3 of row 3.
bool GridSorter::step() {
    SearchArea &a = m_area;
    // "Along" is the direction inside a line, "across" moves to the next line.
    int &along = a.rowWise ? a.currentCol : a.currentRow;
    int &across = a.rowWise ? a.currentRow : a.currentCol;
    const int alongFirst = a.rowWise ? a.firstCol : a.firstRow;
    const int alongLast = a.rowWise ? a.lastCol : a.lastRow;
    const int acrossFirst = a.rowWise ? a.firstRow : a.firstCol;
    const int acrossLast = a.rowWise ? a.lastRow : a.lastCol;
    if (!m_reverseSearch) {
        if (++along > alongLast) {
            along = alongFirst;
            ++across;
        }
        return across <= acrossLast;
    }
    if (--along < alongFirst) {
        along = alongLast;
        --across;
    }
    return across >= acrossFirst;
}

bool GridSorter::FindNext(const CellStore &cells, int &col, int &row) {
    col = row = -1;
    if (!m_area.cellsLeft)
        return false;

    double number = 0;
    qint64 when = 0;
    QByteArray upperKey;
    std::optional<TextKeyMatcher> textKey;
    // With kana folding both the key and each cell are folded; the grid's own
    // key stays as it was given.
    const bool fold = m_kanaInsensitive;
    QByteArray textKeyBytes = fold ? foldKana(m_searchKey) : m_searchKey;
    // The key is prepared once per call. In substring mode the stored key itself is upper-cased,
    // and whole-cell text comparison uses a TextKeyMatcher. Numeric and date keys are parsed up
    // front, so a date key that cannot be read throws before any cell is visited.
    switch (m_settings.keyType) {
    case soString:
        if (m_searchSubstring) {
            m_searchKey = upperAscii(m_searchKey);
            upperKey = upperAscii(textKeyBytes);
        } else {
            textKey.emplace(textKeyBytes);
        }
        break;
    case soStringCaseSensitive:
        break;
    case soNumeric:
        number = readNumber(m_searchKey);
        break;
    case soDate:
        when = readSystemDateTime(m_searchKey);
        break;
    }

    // Rows live in separate allocations, so a long search waits on memory more
    // than it compares; ask for the rows a few steps ahead early.
    const int prefetchDistance = m_reverseSearch ? -kPrefetchRows : kPrefetchRows;
    for (;;) {
        cells.prefetchRow(m_area.currentRow + prefetchDistance);
        const QByteArrayView text = byteView(cells.cellView(m_area.currentCol, m_area.currentRow));
        const QByteArrayView key = m_settings.keyOf(text);
        bool match = false;
        switch (m_settings.keyType) {
        // Substring modes search the whole cell text, while whole-cell modes compare only what
        // m_settings.keyOf takes from it.
        case soString:
            if (m_searchSubstring)
                match = indexOfCharacters(upperAscii(fold ? foldKana(text) : text), upperKey) >= 0;
            else
                match = fold ? textKey->matches(foldKana(key)) : textKey->matches(key);
            break;
        case soStringCaseSensitive:
            if (m_searchSubstring)
                match = fold ? indexOfCharacters(foldKana(text), textKeyBytes) >= 0
                             : indexOfCharacters(text, m_searchKey) >= 0;
            else
                match = fold ? foldKana(key) == textKeyBytes : key == m_searchKey;
            break;
        case soNumeric:
            match = readNumber(key) == number;
            break;
        case soDate:
            match = readSystemDateTime(key) == when; // a non-date cell stops here
            break;
        }
        // Stepping past the match before returning makes the next FindNext start at the following
        // cell; cellsLeft records whether one exists.
        if (match) {
            col = m_area.currentCol;
            row = m_area.currentRow;
            m_area.cellsLeft = step();
            return true;
        }
        if (!step()) {
            m_area.cellsLeft = false;
            return false;
        }
    }
}

void GridSorter::SetReverseSearch(const CellStore &cells, bool reverse) {
    if (reverse == m_reverseSearch)
        return;
    m_reverseSearch = reverse;
    if (m_area.cellsLeft) {
        // Steps back onto the last match and past it, so the next FindNext
        // continues from there in the new direction.
        int col = -1, row = -1;
        FindNext(cells, col, row);
    } else if (m_searchExists) {
        m_area.cellsLeft = !areaEmpty();
        if (reverse) {
            m_area.currentRow = m_area.lastRow;
            m_area.currentCol = m_area.lastCol;
        } else {
            m_area.currentRow = m_area.firstRow;
            m_area.currentCol = m_area.firstCol;
        }
    }
}

} // namespace kelvari
