#pragma once
// The cell store hands out std::string_view, Qt takes QByteArrayView: the same
// bytes seen through either, without a copy.

#include <QByteArrayView>
#include <string_view>

namespace kelvari {

inline QByteArrayView byteView(std::string_view v) {
    return QByteArrayView(v.data(), static_cast<qsizetype>(v.size()));
}

inline std::string_view stringView(QByteArrayView v) {
    return std::string_view(v.data(), static_cast<std::size_t>(v.size()));
}

} // namespace kelvari
