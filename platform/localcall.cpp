/*
 * Makes a one-shot request on Linux to a local server listening on an abstract Unix socket name.
 * It connects, checks that the peer runs as the same user, sends the whole request, shuts the
 * writing side and reads until the server closes. Every wait goes through poll against one
 * deadline started before connecting, so timeoutMs bounds all the waits together. Other platforms
 * report Unsupported.
 */
#include "platform/localcall.h"

#ifdef Q_OS_LINUX
#include <QDeadlineTimer>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace kelvari {

#ifdef Q_OS_LINUX
namespace {

class Socket {
public:
    // SOCK_NONBLOCK makes connect, send and recv return at once, leaving the waiting to poll.
    // SOCK_CLOEXEC keeps the descriptor out of programs started through exec.
    Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Waits until the socket is ready for `events`; false when the time is up.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        // With a negative timeout the deadline never expires, and remainingTime gives -1, which
        // poll takes as no limit.
        const int result = ::poll(&p, 1, int(deadline.remainingTime()));
        if (result > 0)
            return true;
        // A call interrupted by a signal (EINTR) is retried with the time that is left.
        if (result == 0 || errno != EINTR)
            return false;
    }
}

LocalCallResult failed(LocalCallFailure failure) {
    return {std::nullopt, failure};
}

} // namespace

LocalCallResult callAbstractSocket(QByteArrayView abstractName, QByteArrayView request,
                                   int timeoutMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name needs one byte in front for the leading NUL, so it must be shorter than sun_path.
    if (abstractName.isEmpty() || size_t(abstractName.size()) >= sizeof(address.sun_path))
        return failed(LocalCallFailure::NoServer);
    // sun_path[0] stays zero from the value initialisation, which selects the abstract namespace.
    // The name follows with no terminator.
    std::memcpy(address.sun_path + 1, abstractName.data(), size_t(abstractName.size()));
    const auto length =
        socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(abstractName.size()));

    const Socket socket;
    if (socket.fd() < 0)
        return failed(LocalCallFailure::Broken);
    const QDeadlineTimer deadline(timeoutMs);
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr *>(&address), length) != 0) {
        // A non-blocking connect returns EINPROGRESS or EAGAIN while it carries on. Its outcome is
        // read through SO_ERROR once the socket becomes writable.
        if (errno == ECONNREFUSED || errno == ENOENT)
            return failed(LocalCallFailure::NoServer);
        if (errno != EINPROGRESS && errno != EAGAIN)
            return failed(LocalCallFailure::Broken);
        if (!waitFor(socket.fd(), POLLOUT, deadline))
            return failed(LocalCallFailure::Timeout);
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return failed(error == ECONNREFUSED ? LocalCallFailure::NoServer
                                                : LocalCallFailure::Broken);
    }
    // Anyone may listen on an abstract name.
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    // SO_PEERCRED reports the user of the process that accepted the connection; any other user
    // than this process's effective one is refused before anything is sent.
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 ||
        peer.uid != ::geteuid())
        return failed(LocalCallFailure::WrongOwner);

    // send may take only part of the request, so the loop carries on from where it stopped until
    // every byte is out.
    for (qsizetype sent = 0; sent < request.size();) {
        if (!waitFor(socket.fd(), POLLOUT, deadline))
            return failed(LocalCallFailure::Timeout);
        const ssize_t n =
            ::send(socket.fd(), request.data() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return failed(LocalCallFailure::Broken);
        if (n > 0)
            sent += n;
    }
    // The server reads up to the end of the request, so it must see one.
    ::shutdown(socket.fd(), SHUT_WR);

    QByteArray reply;
    char buffer[4096];
    for (;;) {
        if (!waitFor(socket.fd(), POLLIN, deadline))
            return failed(LocalCallFailure::Timeout);
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        // The server's close ends the reply, and what was read is returned in reply.
        if (n == 0)
            return {reply, LocalCallFailure::Broken};
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return failed(LocalCallFailure::Broken);
        if (n > 0)
            reply.append(buffer, n);
    }
}

#else

LocalCallResult callAbstractSocket(QByteArrayView, QByteArrayView, int) {
    return {std::nullopt, LocalCallFailure::Unsupported};
}

#endif

} // namespace kelvari
