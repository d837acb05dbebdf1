// STUB: reads nothing and writes nothing; replaced by the real module.
#include "interop/propertylist.h"

namespace kelvari {

std::optional<std::vector<PlistEntry>> readUserDictionaryPlist(QByteArrayView, QString *error) {
    if (error)
        *error = QStringLiteral("プロパティリストは読めません (未実装)");
    return std::nullopt;
}

QByteArray writeUserDictionaryPlist(const std::vector<PlistEntry> &) {
    return {};
}

} // namespace kelvari
