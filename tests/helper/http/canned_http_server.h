#pragma once
// A loopback server for one connection that answers with exactly the bytes it is given, in pieces
// and with pauses, then closes or holds the connection open: the answers a real server would never
// send on purpose (no length, oversized heads, early closes, silence) for the loopback client tests.

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class CannedHTTPServer {
public:
    struct Piece {
        std::string bytes;
        // The pause before this piece is written.
        std::chrono::milliseconds delay{0};
    };
    enum class AfterAnswer { close, holdOpen };

    CannedHTTPServer(std::vector<Piece> answer, AfterAnswer after) : answer_(std::move(answer)), after_(after) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        listen(listener_, 4);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~CannedHTTPServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
        close(listener_);
    }
    CannedHTTPServer(const CannedHTTPServer&) = delete;
    CannedHTTPServer& operator=(const CannedHTTPServer&) = delete;

    int port() const { return port_; }
    // The request bytes read before answering (the head and as much of a body as had come).
    std::string request() const {
        std::lock_guard lock(mutex_);
        return request_;
    }
    bool connected() const {
        std::lock_guard lock(mutex_);
        return connected_;
    }

private:
    // False once the server is being stopped.
    bool pause(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex_);
        return !changed_.wait_for(lock, delay, [this] { return stopping_; });
    }

    bool stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    int acceptOne() {
        while (!stopping()) {
            pollfd entry{listener_, POLLIN, 0};
            if (poll(&entry, 1, 20) > 0) return accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        }
        return -1;
    }

    // Reads until the head has ended and as much body as it announces has come, or a pause.
    void readRequest(int connection) {
        std::string bytes;
        char buffer[4096];
        while (!stopping()) {
            pollfd entry{connection, POLLIN, 0};
            if (poll(&entry, 1, 200) <= 0) break;
            ssize_t count = recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) break;
            bytes.append(buffer, static_cast<size_t>(count));
            auto headEnd = bytes.find("\r\n\r\n");
            if (headEnd == std::string::npos) continue;
            auto lengthAt = bytes.find("Content-Length: ");
            bool announced = lengthAt != std::string::npos && lengthAt < headEnd;
            size_t length = announced ? std::stoul(bytes.substr(lengthAt + 16)) : 0;
            if (bytes.size() >= headEnd + 4 + length) break;
        }
        std::lock_guard lock(mutex_);
        request_ = bytes;
    }

    void serve() {
        int connection = acceptOne();
        if (connection < 0) return;
        {
            std::lock_guard lock(mutex_);
            connected_ = true;
        }
        readRequest(connection);
        for (const Piece& piece : answer_) {
            if (!pause(piece.delay)) break;
            send(connection, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL);
        }
        if (after_ == AfterAnswer::holdOpen) pause(std::chrono::hours(1));
        close(connection);
    }

    std::vector<Piece> answer_;
    AfterAnswer after_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool connected_ = false;
    std::string request_;
};
