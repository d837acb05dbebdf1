/*
 * Widget-free main window helpers: the caption built from a path, deleting characters counted from
 * a string's end, making the command-line file name absolute, and splitting a resize among the
 * controls.
 */
#include "app/mainwindowrules.h"

#include <QDir>

#include <algorithm>

namespace kelvari {

QString TitleFor(const QString &path, bool showFullPath) {
    QString shown = path;
    if (!showFullPath) {
        // Each lastIndexOf gives -1 for a missing separator, so with none of them the cut is -1
        // and mid(0) keeps the whole path; for "C:\a\b.txt" the cut is 4, leaving "b.txt".
        const qsizetype cut =
            std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u':'), path.lastIndexOf(u'/')});
        shown = path.mid(cut + 1);
    }
    return programTitle() + QStringLiteral(" - ") + shown;
}

QString DeleteFromEnd(const QString &text, int distance, int count) {
    const qsizetype position = text.size() - distance; // 0-based
    // With "abcde" and distance 2 the position is 3 ("d"); distance 0, or one past the length,
    // lands outside and the text comes back as it was.
    if (position < 0 || position >= text.size() || count <= 0)
        return text;
    QString result = text;
    result.remove(position, std::min<qsizetype>(count, text.size() - position));
    return result;
}

QString CommandLineFileName(const QStringList &arguments, const QString &startFolder) {
    const QString name = arguments.join(u' ');
    if (name.isEmpty())
        return name;
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(startFolder).absoluteFilePath(name)));
}

ResizeChange resizeChangeFor(int heightChange, int widthChange) {
    // Integer division in C++ truncates toward zero, which is the rule here.
    return ResizeChange{heightChange, widthChange, widthChange / 2};
}

} // namespace kelvari
