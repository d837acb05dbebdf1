#pragma once
// One request and its reply over a local stream socket, as a server of the
// same user answers it: the request, the end of the sending side, then the
// reply up to the end. Servers on Linux often listen on a name in the abstract
// socket namespace, which no file stands for.

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace kelvari {

enum class LocalCallFailure {
    NoServer,    // nothing listens on the name
    WrongOwner,  // a process of another user answered
    Timeout,     // no reply in time
    Broken,      // the connection failed on the way
    Unsupported, // no such sockets here
};

struct LocalCallResult {
    std::optional<QByteArray> reply; // none on failure
    LocalCallFailure failure = LocalCallFailure::Broken;
};

// Connects to `abstractName` (without the leading NUL byte), sends `request`
// and returns what comes back, waiting at most `timeoutMs` for each step. Only
// a server of this process's own user is talked to.
LocalCallResult callAbstractSocket(QByteArrayView abstractName, QByteArrayView request,
                                   int timeoutMs);

} // namespace kelvari
