// The fake server's control calls over a plain socket: one HTTP/1.1 request per connection,
// answered and closed by the server.

#include "support/servers/fake_server_control.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Limits each wait for more bytes, not the whole answer: a server that keeps sending can take
// longer in total.
constexpr int controlTimeoutMilliseconds = 5'000;

// One loopback connection for one control call. It cannot be copied, so two objects never close
// the same descriptor.
class Socket {
public:
    explicit Socket(int port) : descriptor_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (descriptor_ < 0 || connect(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("could not connect to the fake server on port " + std::to_string(port));
        }
    }
    ~Socket() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // send may accept only part of the bytes, so the loop goes on from the first unsent one.
    // MSG_NOSIGNAL turns a connection closed by the server into an error here, where SIGPIPE would
    // otherwise end the test program.
    void sendAll(const std::string& bytes) const {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t count = send(descriptor_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) throw std::runtime_error("the fake server closed the control connection");
            sent += static_cast<size_t>(count);
        }
    }

    // The end of the answer is the server closing the connection, not a length read from its
    // headers. This works because call() asks for "Connection: close"; on a connection kept open
    // the wait would run into the timeout.
    std::string receiveUntilClosed() const {
        std::string bytes;
        char buffer[65536];
        for (;;) {
            pollfd entry{descriptor_, POLLIN, 0};
            // Zero means the time ran out and a negative result that poll failed; both end the
            // call.
            if (poll(&entry, 1, controlTimeoutMilliseconds) <= 0) throw std::runtime_error("the fake server did not answer");
            ssize_t count = recv(descriptor_, buffer, sizeof buffer, 0);
            if (count < 0) throw std::runtime_error("reading from the fake server failed");
            if (count == 0) return bytes;
            bytes.append(buffer, static_cast<size_t>(count));
        }
    }

private:
    int descriptor_;
};

}  // namespace

nlohmann::json FakeServerControl::call(const std::string& method, const std::string& path, const std::string& body) const {
    Socket connection(port_);
    // The length counts bytes, as size() does, and is 0 for the calls without a body.
    connection.sendAll(method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                       "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\n\r\n" + body);
    std::string answer = connection.receiveUntilClosed();
    auto headEnd = answer.find("\r\n\r\n");
    // rfind with position 0 tests only the start of the answer, without searching the rest.
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) {
        throw std::runtime_error("the fake server sent no HTTP answer to " + method + " " + path);
    }
    // Skips the four characters of the blank line and takes the rest as it is, so the server must
    // send its body unchunked.
    std::string payload = answer.substr(headEnd + 4);
    // "HTTP/1.1 " fills positions 0 to 8, so the three digits of the status start at 9.
    if (answer.compare(9, 3, "200") != 0) {
        throw std::runtime_error("the fake server refused " + method + " " + path + ": " + payload);
    }
    return nlohmann::json::parse(payload);
}

void FakeServerControl::script(const nlohmann::json& rules) const { call("POST", "/__fake/routes", rules.dump()); }

nlohmann::json FakeServerControl::requests() const { return call("GET", "/__fake/requests", ""); }

// Filters the full log on this side, which keeps its order; with no match the result is an empty
// array, not null.
nlohmann::json FakeServerControl::requestsTo(const std::string& path) const {
    nlohmann::json found = nlohmann::json::array();
    for (const auto& request : requests()) {
        const std::string sent = request["path"];
        // "/a?b=1" is compared as "/a". Without a question mark find gives npos, and substr keeps
        // the whole path.
        if (sent.substr(0, sent.find('?')) == path) found.push_back(request);
    }
    return found;
}

nlohmann::json FakeServerControl::configure(const nlohmann::json& settings) const {
    // at() throws when the answer has no identity, so a caller never receives a null in its place.
    return call("POST", "/__fake/server", settings.dump()).at("identity");
}

void FakeServerControl::reset() const { call("POST", "/__fake/reset", ""); }

int FakeServerControl::answerHeldDrains() const {
    return call("POST", "/__fake/drain-reply", "").at("answered").get<int>();
}
