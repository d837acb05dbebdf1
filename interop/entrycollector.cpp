/*
 * Collects what a reader finds. Entries hold views into the decoded text or into strings kept
 * here, and each problem quotes a copy of the current line.
 */
#include "interop/entrycollector.h"

#include "interop/posmapping.h"
#include "platform/sjis.h"

namespace kelvari {

QString reasonText(const char16_t *text) {
    return QString::fromUtf16(text);
}

QStringView defaultPosText() {
    // Decoded once; the returned view stays valid because it points into a static string.
    static const QString name = sjis::decode(defaultPartOfSpeech());
    return name;
}

void EntryCollector::problem(int number, const QString &reason, const QString &kind, bool taken) {
    // The current line is copied, so the problem does not depend on the text the view points into.
    problems.append({number, m_current.toString(), reason, false, kind, taken});
}

void EntryCollector::add(int number, QStringView reading, QStringView word, QStringView pos) {
    if (reading.isEmpty() || word.isEmpty())
        return problem(number, reasonText(u"読みか単語が空です"));
    entries.push_back({reading, word, pos, number});
}

void EntryCollector::addMapped(int number, const Fields &parts, const PosNameLookup &names) {
    const MappedPos *mapped = names.find(parts.at[2]);
    if (!mapped) {
        // A name the lookup does not know is kept as the format wrote it, with a notice rather
        // than a left-out line.
        notice(number, reasonText(u"品詞を対応づけられないため、そのまま取り込みました"));
        return add(number, parts.at[0], parts.at[1], parts.at[2]);
    }
    if (mapped->folds)
        thinning.addFold(parts.at[2], mapped->pos);
    add(number, parts.at[0], parts.at[1], mapped->pos);
}

QStringView EntryCollector::keep(QString text) {
    // A deque leaves earlier elements in place on push_back, so views handed out before stay
    // valid.
    m_built.push_back(std::move(text));
    return m_built.back();
}

std::optional<Fields> EntryCollector::keptCsvFields(QStringView text) {
    const std::optional<QStringList> csv = splitCsv(text);
    if (!csv)
        return std::nullopt;
    Fields parts;
    for (const QString &field : *csv) {
        // Fields past the third are dropped; a line with fewer fields leaves count below three.
        if (parts.count == 3)
            break;
        parts.at[size_t(parts.count++)] = keep(field);
    }
    return parts;
}

} // namespace kelvari
