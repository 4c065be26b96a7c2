// One plain HTTP/1.1 exchange with 127.0.0.1 over a non-blocking socket, waited on with poll.

#include "http/loopback_http_client.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

#include "http/http_message_rules.h"
#include "http/http_response_reader.h"
#include "http/listener_admission.h"
#include "http/transfer_deadlines.h"

namespace {

bool isConnectionHeader(const std::string& name) {
    const std::string lower = lowercaseASCII(name);
    return lower == "host" || lower == "connection" || lower == "content-length" || lower == "transfer-encoding";
}

// "/" then printable ASCII without spaces: nothing that could end the request line early.
bool isRequestTarget(std::string_view target) {
    return target.starts_with('/') &&
           std::all_of(target.begin(), target.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

bool isSendable(const LoopbackTransferRequest& request) {
    if (request.port <= 0 || request.port > 65535 || !isRequestTarget(request.target)) return false;
    if (!isSafeRequestHead(request.method, request.headers)) return false;
    return std::none_of(request.headers.begin(), request.headers.end(),
                        [](const auto& header) { return isConnectionHeader(header.first); });
}

std::string requestText(const LoopbackTransferRequest& request, const RequestHeaders& headers) {
    std::string text = request.method + " " + request.target + " HTTP/1.1\r\n";
    text += "Host: 127.0.0.1:" + std::to_string(request.port) + "\r\n";
    for (const auto& [name, value] : headers) text += name + (value.empty() ? ":" : ": ") + value + "\r\n";
    // One request per connection: the server closes once it has answered.
    text += "Connection: close\r\n";
    if (request.body) text += "Content-Length: " + std::to_string(request.body->size()) + "\r\n";
    text += "\r\n";
    if (request.body) text += *request.body;
    return text;
}

class Connection {
public:
    Connection() : descriptor_(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    ~Connection() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

enum class Wait { ready, idle, limit, broken };

bool transferCancelled(const TransferCancel* cancel) { return cancel != nullptr && cancel->triggered(); }

// Waits until the socket is ready for `events`, one of the clocks runs out or the caller cancels.
Wait waitFor(const Connection& connection, short events, const TransferDeadlines& deadlines,
             const TransferCancel* cancel) {
    for (;;) {
        if (transferCancelled(cancel)) return Wait::broken;
        switch (deadlines.expired()) {
        case TransferDeadlines::Expiry::limit: return Wait::limit;
        case TransferDeadlines::Expiry::idle: return Wait::idle;
        case TransferDeadlines::Expiry::none: break;
        }
        pollfd entries[2] = {{connection.descriptor(), events, 0},
                             {cancel != nullptr ? cancel->wakeDescriptor() : -1, POLLIN, 0}};
        int ready = poll(entries, 2, deadlines.waitMilliseconds());
        if (ready > 0 && entries[1].revents != 0) return Wait::broken;
        // An error or hang-up counts as ready: the next socket call reports it.
        if (ready > 0) return Wait::ready;
        if (ready < 0 && errno != EINTR) return Wait::broken;
    }
}

// A wait that did not end ready ends the exchange this way.
HTTPTransferEnd endAfter(Wait wait) { return wait == Wait::limit ? HTTPTransferEnd::gaveUp : HTTPTransferEnd::failed; }

// Connected, or how the exchange ends.
std::optional<HTTPTransferEnd> connectTo(const Connection& connection, int port, TransferDeadlines& deadlines,
                                         const TransferCancel* cancel) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(connection.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) return HTTPTransferEnd::failed;
        Wait wait = waitFor(connection, POLLOUT, deadlines, cancel);
        if (wait != Wait::ready) return endAfter(wait);
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(connection.descriptor(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            return HTTPTransferEnd::failed;
        }
    }
    // The request is written in one go; nothing should sit waiting for an acknowledgement.
    int on = 1;
    setsockopt(connection.descriptor(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    deadlines.progressed();
    return std::nullopt;
}

// Sent (or stopped by a server that no longer reads, whose answer may still tell), or how the
// exchange ends.
std::optional<HTTPTransferEnd> sendAll(const Connection& connection, std::string_view text,
                                       TransferDeadlines& deadlines, const TransferCancel* cancel) {
    while (!text.empty()) {
        ssize_t count = send(connection.descriptor(), text.data(), text.size(), MSG_NOSIGNAL);
        if (count > 0) {
            text.remove_prefix(static_cast<size_t>(count));
            deadlines.progressed();
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            Wait wait = waitFor(connection, POLLOUT, deadlines, cancel);
            if (wait != Wait::ready) return endAfter(wait);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

HTTPTransferEnd receiveAll(const Connection& connection, HTTPResponseReader& reader, TransferDeadlines& deadlines,
                           const TransferCancel* cancel) {
    char buffer[64 * 1024];
    HTTPResponseReader::Progress progress = HTTPResponseReader::Progress::needMore;
    while (progress == HTTPResponseReader::Progress::needMore) {
        // Looked at on every pass, not only while the socket is quiet: a server that never stops
        // sending must not hold the client past its limit.
        if (deadlines.expired() == TransferDeadlines::Expiry::limit) return HTTPTransferEnd::gaveUp;
        if (transferCancelled(cancel)) return HTTPTransferEnd::failed;
        ssize_t count = recv(connection.descriptor(), buffer, sizeof buffer, 0);
        if (count > 0) {
            deadlines.progressed();
            progress = reader.take(std::string_view(buffer, static_cast<size_t>(count)));
        } else if (count == 0) {
            progress = reader.takeEnd();
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            Wait wait = waitFor(connection, POLLIN, deadlines, cancel);
            if (wait != Wait::ready) return endAfter(wait);
        } else if (errno != EINTR) {
            return HTTPTransferEnd::failed;
        }
    }
    return progress == HTTPResponseReader::Progress::complete ? HTTPTransferEnd::completed : HTTPTransferEnd::failed;
}

}  // namespace

HTTPTransferEnd performLoopbackTransfer(const LoopbackTransferRequest& request, HTTPTransferReceiver& receiver) {
    if (!isSendable(request)) return HTTPTransferEnd::notSent;
    Connection connection;
    if (!connection.isOpen()) return HTTPTransferEnd::notSent;

    TransferDeadlines deadlines(request.idleSeconds, request.limitSeconds);
    if (auto end = connectTo(connection, request.port, deadlines, request.cancel)) return *end;
    RequestHeaders headers = request.headers;
    if (!admitListener(request.port, headers)) return HTTPTransferEnd::notSent;
    if (auto end = sendAll(connection, requestText(request, headers), deadlines, request.cancel)) return *end;
    HTTPResponseReader reader(receiver, request.method == "HEAD");
    return receiveAll(connection, reader, deadlines, request.cancel);
}
