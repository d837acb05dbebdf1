// STUB: reads nothing and writes nothing; replaced by the real module.
#include "interop/ziparchive.h"

namespace kelvari {

std::optional<QByteArray> readZipMember(QByteArrayView, const char *, QString *error) {
    if (error)
        *error = QStringLiteral("zip は読めません (未実装)");
    return std::nullopt;
}

QByteArray writeZip(const char *, QByteArrayView) {
    return {};
}

} // namespace kelvari
