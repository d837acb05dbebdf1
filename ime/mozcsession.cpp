/*
 * Asks a running Mozc server to reload its user dictionary, and turns the result into the sentence
 * that a registration message ends with. reloadRunningMozc reads the session address from the
 * profile folder's .session.ipc and checks its key and protocol version. It then sends a
 * serialized RELOAD request over an abstract local socket named after the key, and reads the
 * reply. A missing session file, or a server that has gone, counts as NotRunning; any other
 * problem is Failed, with a Japanese detail that mozcReloadSentence places in its advice.
 */
#include "ime/mozcsession.h"

#include "ime/mozc.pb.h"
#include "platform/localcall.h"

#include <QFile>
#include <algorithm>

namespace kelvari::ime {
namespace {

// The version of the session protocol the server states in .session.ipc; a
// server that states another may read the command otherwise.
constexpr quint32 kProtocolVersion = 3;
// Milliseconds that callAbstractSocket is given for the call.
constexpr int kTimeoutMs = 3000;

// Exactly 32 lowercase hex digits; uppercase letters or any other length fail, so only these
// characters reach the socket name.
bool isSessionKey(const std::string &key) {
    return key.size() == 32 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

MozcReloadResult reloadRunningMozc(const QString &profileFolder) {
    QFile file(profileFolder + QStringLiteral("/.session.ipc"));
    if (!file.exists())
        return {MozcReload::NotRunning, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {MozcReload::Failed, QStringLiteral("%1 を読めません").arg(file.fileName())};
    // At most 4096 bytes are read, and only those are parsed.
    const QByteArray bytes = file.read(4096);
    mozc::SessionAddress address;
    if (!address.ParseFromArray(bytes.constData(), int(bytes.size())) ||
        !isSessionKey(address.key()))
        return {MozcReload::Failed, QStringLiteral("%1 の中身が読めません").arg(file.fileName())};
    if (address.protocol_version() != kProtocolVersion)
        return {MozcReload::Failed,
                QStringLiteral("動いている Mozc の通信の版 (%1) に対応していません")
                    .arg(address.protocol_version())};

    // The server listens in the abstract namespace under its session file's key.
    const QByteArray name = "tmp/.mozc." + QByteArray::fromStdString(address.key()) + ".session";
    mozc::Request request;
    request.set_type(mozc::Request::RELOAD);
    const std::string requestBytes = request.SerializeAsString();
    // The request goes to the socket named from the key, e.g. "tmp/.mozc.<key>.session".
    const LocalCallResult call = callAbstractSocket(
        name, QByteArrayView(requestBytes.data(), qsizetype(requestBytes.size())), kTimeoutMs);
    if (!call.reply) {
        switch (call.failure) {
        // NoServer and Unsupported both leave nothing to tell, so a registration still ends with
        // the sentence that the next start reads the file.
        case LocalCallFailure::NoServer: // the file of a server that has ended
        case LocalCallFailure::Unsupported:
            return {MozcReload::NotRunning, {}};
        case LocalCallFailure::WrongOwner:
            return {MozcReload::Failed, QStringLiteral("ほかのユーザーのプロセスが応えました")};
        case LocalCallFailure::Timeout:
            return {MozcReload::Failed, QStringLiteral("Mozc が応えません")};
        case LocalCallFailure::Broken:
            return {MozcReload::Failed, QStringLiteral("Mozc との通信が切れました")};
        }
    }
    // A command that went well may be answered with nothing at all.
    mozc::Reply reply;
    if (!reply.ParseFromArray(call.reply->constData(), int(call.reply->size())))
        return {MozcReload::Failed, QStringLiteral("Mozc の答えが読めません")};
    // A reply that parses but does not report SUCCESS counts as Failed.
    if (reply.status() != mozc::Reply::SUCCESS)
        return {MozcReload::Failed, QStringLiteral("Mozc が読み込みに失敗しました")};
    return {MozcReload::Reloaded, {}};
}

// Failed, and any value outside the listed ones, end with advice that names result.detail and the
// way to restart the server.
QString mozcReloadSentence(const MozcReloadResult &result) {
    switch (result.outcome) {
    case MozcReload::Reloaded:
        return QStringLiteral("動いている Mozc に読み込ませました。");
    case MozcReload::NotRunning:
        return QStringLiteral("Mozc が次に起動したときに読み込まれます。");
    case MozcReload::Failed:
        break;
    }
    return QStringLiteral("ただし動いている Mozc に読み込ませることはできませんでした（%1）。"
                          "端末で「pkill -x mozc_server」を実行すると、Mozc は次の入力で"
                          "起動し直して読み込みます。ログインし直しても読み込まれます。")
        .arg(result.detail);
}

} // namespace kelvari::ime
