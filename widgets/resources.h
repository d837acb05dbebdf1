#pragma once
// The widgets library is static, so its compiled-in resources (the toolbar
// pictures under ":/icons/") must be pulled in by the program explicitly.

#include <QImage>
#include <QString>

namespace kelvari {

// Makes ":/icons/new.png" ... ":/icons/atok.png" available, each also drawn at
// two and three times its size (":/icons/new@2x.png"); safe to call more than
// once.
void initWidgetResources();

// The picture at `path` for a screen of `devicePixelRatio`: its size in
// logical pixels is that of `path`, its physical pixels come from the
// rendering beside it for that ratio ("name@2x.png") or the next larger one,
// reduced to fit; a picture is enlarged only when no larger rendering exists.
QImage loadPicture(const QString &path, qreal devicePixelRatio);

} // namespace kelvari
