/*
 * Maps two fixed-pitch and proportional Japanese font names onto families actually installed. The
 * lookup is done once, in a function-local static, on the first call to installedFamily,
 * installSubstitutions, named or withPixels. For each name it takes the first installed family
 * from a preferred pair, else the first family that writes Japanese, else the name itself.
 * installSubstitutions registers the same mapping with QFont, so fonts built from saved names also
 * resolve.
 */
#include "widgets/japanesefonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace kelvari::fonts {
namespace {

struct Installed {
    QString gothic;
    QString proportionalGothic;
};

// The first installed family of the wanted ones, else the first that writes
// Japanese (asking every family for its scripts is slow, so only then), else
// the name itself.
QString firstInstalled(const QStringList &installed, const QStringList &wanted,
                       const QString &name) {
    for (const QString &family : wanted) {
        if (installed.contains(family))
            return family;
    }
    // This is reached only when neither preferred family is installed. If no family writes
    // Japanese either, the name is kept, and installedFamily gives back what it was given.
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    return japanese.isEmpty() ? name : japanese.first();
}

const Installed &installed() {
    // The function-local static is built once even when the first calls come from several threads.
    static const Installed families = [] {
        const QStringList all = QFontDatabase::families();
        return Installed{
            firstInstalled(all,
                           {QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic")},
                           gothic()),
            firstInstalled(all, {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic")},
                           proportionalGothic())};
    }();
    return families;
}

} // namespace

QString gothic() {
    return QStringLiteral("ＭＳ ゴシック");
}

QString proportionalGothic() {
    return QStringLiteral("ＭＳ Ｐゴシック");
}

QString installedFamily(const QString &family) {
    if (family == gothic())
        return installed().gothic;
    if (family == proportionalGothic())
        return installed().proportionalGothic;
    return family;
}

void installSubstitutions() {
    // The static makes the two substitutions happen once however often this is called.
    static const bool done = [] {
        QFont::insertSubstitution(gothic(), installed().gothic);
        QFont::insertSubstitution(proportionalGothic(), installed().proportionalGothic);
        return true;
    }();
    Q_UNUSED(done);
}

QFont named(const QString &family) {
    return QFont(installedFamily(family));
}

QFont withPixels(const QString &family, int pixels) {
    QFont font = named(family);
    font.setPixelSize(pixels);
    return font;
}

} // namespace kelvari::fonts
