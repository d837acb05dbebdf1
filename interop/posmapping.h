#pragma once
// Parts of speech between this editor's 41 names and the user-dictionary
// names of other input methods. One table, read both ways; each input method
// that has parts of speech reads its own column of it.

#include "interop/smallstringmap.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

namespace kelvari {

// Text is import only: tab- or comma-separated lines in any of the encodings.
enum class InteropFormat { Mozc, MsIme, Skk, Text, Atok, Kotoeri, Anthy, Gboard, MacOs };

struct PosMapping {
    QByteArray name;    // one of the 41 names, CP932
    QByteArray mozc;    // CP932
    QByteArray msIme;   // CP932
    QByteArray atok;    // CP932
    QByteArray kotoeri; // CP932
    QByteArray anthy;   // CP932: its attribute lines, joined by LF
};

// One entry per name of the part-of-speech list, in its order.
const QList<PosMapping> &posMappings();

// A target's part-of-speech name as one of the 41 (decoded), and whether it is
// a kind the 41 do not have, so that its entries come in as another (顔文字 as 名詞).
struct MappedPos {
    QString pos;
    bool folds = false;
};

// Decoded target names to the 41; the first insert of a name wins.
using PosNameLookup = SmallStringMap<MappedPos>;

// One input method's column of the table.
class PosTable {
public:
    virtual ~PosTable() = default;
    // The target's name for one of the 41; empty when `name` is none of them.
    virtual QByteArray toTarget(QByteArrayView name) const = 0;
    // The name among the 41 for a target's name. Where several of the 41 fold
    // into one target name, the most general of them. Empty when unknown.
    virtual QByteArray fromTarget(QByteArrayView targetName) const = 0;
    // Whether the target's name is a kind the 41 have not.
    virtual bool foldsOnImport(QByteArrayView targetName) const = 0;
    // Every part-of-speech name the target's user dictionary knows.
    virtual const QList<QByteArray> &names() const = 0;
    // names() decoded, each to the name among the 41 it imports as.
    const PosNameLookup &importLookup() const { return m_lookup; }

protected:
    // Once the derived table is complete.
    void fillImportLookup();

private:
    PosNameLookup m_lookup;
};

const PosTable &mozcPartsOfSpeech();
const PosTable &msImePartsOfSpeech();
const PosTable &atokPartsOfSpeech();
const PosTable &kotoeriPartsOfSpeech();
const PosTable &anthyPartsOfSpeech();

// The name given to imported entries that carry no part of speech: "名詞".
QByteArray defaultPartOfSpeech();

} // namespace kelvari
