/*
 * Holds the fixed, ordered list of the nine format unit singletons. Most functions here walk that
 * list or look up a unit by its InteropFormat tag, then defer to the unit's info() or
 * partsOfSpeech(). A new format therefore needs a constructor in formats.h and an entry in this
 * list.
 */
#include "interop/formatlist.h"

#include "interop/formats/formats.h"

namespace kelvari {

const QList<const FormatUnit *> &formatUnits() {
    // Built on the first call and kept for the program's life, so the pointers and the list order
    // stay fixed.
    static const QList<const FormatUnit *> units{
        &mozcFormat(),  &msImeFormat(),   &skkFormat(),   &atokFormat(), &gboardFormat(),
        &macOsFormat(), &kotoeriFormat(), &anthyFormat(), &textFormat(),
    };
    return units;
}

// A linear search whose precondition is that every InteropFormat value has a unit in the list;
// otherwise control reaches Q_UNREACHABLE.
const FormatUnit &formatUnit(InteropFormat format) {
    for (const FormatUnit *unit : formatUnits()) {
        if (unit->format() == format)
            return *unit;
    }
    Q_UNREACHABLE();
}

QString formatLabel(const char16_t *name) {
    return QStringLiteral("%1 形式").arg(QString::fromUtf16(name));
}

const QList<InteropFormatInfo> &interopFormats() {
    // Copied once from the units' info in list order, so indices match formatUnits().
    static const QList<InteropFormatInfo> formats = [] {
        QList<InteropFormatInfo> infos;
        for (const FormatUnit *unit : formatUnits())
            infos.append(unit->info());
        return infos;
    }();
    return formats;
}

const InteropFormatInfo &formatInfo(InteropFormat format) {
    return formatUnit(format).info();
}

std::optional<InteropFormat> interopFormatFromName(const QString &name) {
    for (const FormatUnit *unit : formatUnits()) {
        // The match is exact and case-sensitive against info().name, and the first match wins.
        if (unit->info().name == name)
            return unit->format();
    }
    return std::nullopt;
}

QString interopFormatName(InteropFormat format) {
    return formatInfo(format).name;
}

QList<InteropFormat> exportFormats() {
    QList<InteropFormat> formats;
    for (const FormatUnit *unit : formatUnits()) {
        if (unit->info().exports)
            formats.append(unit->format());
    }
    return formats;
}

QList<InteropFormat> importFormats() {
    QList<InteropFormat> formats;
    // Every unit can import, including the ones whose info has no exports flag.
    for (const FormatUnit *unit : formatUnits())
        formats.append(unit->format());
    return formats;
}

QString filePatternOf(InteropFormat format) {
    QStringList patterns;
    // Suffixes {"txt","csv"} give "*.txt *.csv".
    for (const QString &suffix : formatInfo(format).suffixes)
        patterns << QStringLiteral("*.") + suffix;
    return patterns.join(u' ');
}

QByteArray posToTarget(InteropFormat format, QByteArrayView name) {
    const PosTable *table = formatUnit(format).partsOfSpeech();
    // Without a table the name passes through unchanged as a QByteArray.
    return table ? table->toTarget(name) : name.toByteArray();
}

QByteArray posFromTarget(InteropFormat format, QByteArrayView targetName) {
    const PosTable *table = formatUnit(format).partsOfSpeech();
    // Without a table, any target name maps to the default part of speech.
    return table ? table->fromTarget(targetName) : defaultPartOfSpeech();
}

const QList<QByteArray> &targetPosNames(InteropFormat format) {
    // A static empty list lets a reference be returned for formats without a table.
    static const QList<QByteArray> none;
    const PosTable *table = formatUnit(format).partsOfSpeech();
    return table ? table->names() : none;
}

} // namespace kelvari
