#pragma once
// The fonts the windows ask for by name. The names are those of the original
// Japanese system fonts; each maps to a Japanese font installed here, so the
// layout does not depend on fonts this platform does not have.

#include <QFont>
#include <QString>

namespace kelvari::fonts {

// "ＭＳ ゴシック" (fixed pitch) and "ＭＳ Ｐゴシック" (proportional).
QString gothic();
QString proportionalGothic();

// The installed family that stands in for one of the two names above; any
// other name comes back as it is. Found once, at the first call: a font with
// the installed family is matched at once, where one with a name that is not
// installed makes the font system search its fallbacks.
QString installedFamily(const QString &family);

// Finds the installed families and maps the two names to them for fonts named
// elsewhere (a saved setting); harmless to call more than once.
void installSubstitutions();

// The named font, with the installed family; at a size in pixels, so that it
// does not grow with the screen's font scaling.
QFont named(const QString &family);
QFont withPixels(const QString &family, int pixels);

} // namespace kelvari::fonts
