#include "grid/gridclipboard.h"

#include "platform/sjis.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kelvari::gridclipboard {
namespace {

// The bytes on the clipboard, as text only when a program asks for text: a copy
// of a cell of hundreds of megabytes is not decoded on the way.
class Cp932MimeData : public QMimeData {
public:
    explicit Cp932MimeData(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    QStringList formats() const override { return {plainText(), cp932MimeType()}; }
    bool hasFormat(const QString &mimeType) const override {
        return mimeType == plainText() || mimeType == cp932MimeType();
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType) const override {
        if (mimeType == cp932MimeType())
            return m_bytes;
        if (mimeType == plainText())
            return sjis::decode(m_bytes);
        return {};
    }

private:
    static QString plainText() { return QStringLiteral("text/plain"); }

    QByteArray m_bytes;
};

} // namespace

QString cp932MimeType() {
    return QStringLiteral("application/x-kelvari-cp932");
}

void put(const QByteArray &cp932) {
    QGuiApplication::clipboard()->setMimeData(new Cp932MimeData(cp932));
}

std::optional<Bytes> read() {
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (mime && mime->hasFormat(cp932MimeType()))
        return Bytes{mime->data(cp932MimeType()), {}};
    if (!mime || !mime->hasText())
        return std::nullopt;
    QString text = mime->text();
    // Other programs end their text with a line break; it is not an extra empty line.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    sjis::EncodeResult encoded = sjis::encode(text);
    if (!encoded.ok())
        return Bytes{{}, encoded.unmappable};
    return Bytes{std::move(encoded.bytes), {}};
}

QString unmappableMessage(const QString &characters, const QString &action) {
    return QStringLiteral("「") + characters + QStringLiteral("」はShift-JISで表せない文字のため") +
           action + QStringLiteral("できません。");
}

} // namespace kelvari::gridclipboard
