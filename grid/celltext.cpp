/*
 * Decodes cell bytes for display, shortening long cells, and words the refusal shown for cells too
 * long to edit.
 */
#include "grid/celltext.h"

#include "platform/sjis.h"

namespace kelvari {

QString shownCellText(QByteArrayView cell) {
    if (cell.size() <= kShownCellBytes)
        return sjis::decode(cell);
    QByteArrayView part = cell.first(kShownCellBytes);
    // A lead byte whose second byte lies past the cut is dropped.
    if (sjis::endsInLoneLeadByte(part))
        part.chop(1);
    return sjis::decode(part) + QChar(u'…');
}

QString tooLongToEditMessage(qsizetype size) {
    return QStringLiteral("このセルは長すぎるため (%1 バイト) 編集できません。"
                          "%2 バイトまでのセルを編集できます。内容はそのまま保存されます。")
        .arg(size)
        .arg(kEditableCellBytes);
}

} // namespace kelvari
