#include "widgets/resources.h"

#include <QFileInfo>
#include <QtGlobal>
#include <QtMath>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace kelvari {
namespace {

// The largest rendering a picture may have beside it.
constexpr int kLargestScale = 3;

QString atScale(const QString &path, int scale) {
    const QFileInfo file(path);
    return QStringLiteral("%1/%2@%3x.%4")
        .arg(file.path(), file.completeBaseName(), QString::number(scale), file.suffix());
}

} // namespace

void initWidgetResources() {
    initIconResources();
}

QImage loadPicture(const QString &path, qreal devicePixelRatio) {
    const QImage base(path);
    if (base.isNull() || devicePixelRatio <= 1.0)
        return base;
    // The smallest rendering that is at least as fine as the screen; failing
    // that, the finest there is.
    const int wanted = qMin(qCeil(devicePixelRatio), kLargestScale);
    QImage finer;
    for (int scale = wanted; scale <= kLargestScale && finer.isNull(); ++scale)
        finer.load(atScale(path, scale));
    for (int scale = wanted - 1; scale >= 2 && finer.isNull(); --scale)
        finer.load(atScale(path, scale));
    if (finer.isNull())
        return base;
    const QSize target = (QSizeF(base.size()) * devicePixelRatio).toSize();
    if (finer.width() > target.width())
        finer = finer.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    finer.setDevicePixelRatio(qreal(finer.width()) / base.width());
    return finer;
}

} // namespace kelvari
