// The record handed to a new supervisor and its answer, over the socket that is its standard input.

#include "supervisor/supervisor_handover.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kiv_common/bounded_input.h"

namespace {

// Bounds only the supervisor's wait for its record in receiveJob; the spawner passes awaitJobStart
// a timeout of its own.
constexpr auto handoverTimeout = std::chrono::seconds(10);
// awaitJobStart compares the whole answer with this, newline included, and takes other non-empty
// text for a refusal.
constexpr const char* startedWord = "started\n";

void sendOnHandoverChannel(int channel, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so each pass continues at the offset reached.
        // MSG_NOSIGNAL makes a peer that has closed its end show as an error here, not as a
        // SIGPIPE that would by default end the process.
        const ssize_t count = ::send(channel, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        sent += static_cast<std::size_t>(count);
    }
}

// Everything until the other side ends its sending, at most `maxBytes`, within `timeout`; nothing
// when the time runs out first.
std::optional<std::string> receiveFromHandoverChannel(int channel, std::size_t maxBytes, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string bytes;
    char buffer[4096];
    while (true) {
        // Worked out anew on each pass, so that interrupted polls and messages arriving in pieces
        // share one deadline. The cast rounds down: with less than a millisecond left it gives 0
        // and the wait is over.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd descriptor{channel, POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        const ssize_t count = ::read(channel, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Zero means the peer has ended its sending. What was gathered is returned even when it is
        // empty, which awaitJobStart tells apart from a timeout.
        if (count <= 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
        // Checked after each append, so the string exceeds the limit by one buffer of 4096 bytes
        // at most before the message is dropped.
        if (bytes.size() > maxBytes) return std::nullopt;
    }
}

}  // namespace

void handOverJob(int channel, const SupervisorHandover& handover) {
    nlohmann::json message = {{"record", toJson(handover.record)}};
    if (handover.replaces) message["replaces"] = toJson(*handover.replaces);
    // The reader takes the message as complete only at end of stream, so the sending side is shut
    // down after it. The receiving side stays open for the supervisor's answer.
    sendOnHandoverChannel(channel, message.dump());
    ::shutdown(channel, SHUT_WR);
}

std::optional<SupervisorHandover> receiveJob() {
    const auto bytes = receiveFromHandoverChannel(STDIN_FILENO, maximumStateFileBytes, handoverTimeout);
    const auto message = bytes ? parseBoundedJSON(*bytes) : std::nullopt;
    if (!message || !message->is_object()) return std::nullopt;
    try {
        // A missing "record" makes at() throw, which ends as no handover; "replaces" may be
        // absent.
        SupervisorHandover handover{jobRecordFromJson(message->at("record")), std::nullopt};
        if (message->contains("replaces")) handover.replaces = processIdentityFromJson(message->at("replaces"));
        return handover;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void reportJobStart(const std::string& refusal) {
    // Success needs a word of its own, since an empty answer reads as a supervisor that went away.
    sendOnHandoverChannel(STDIN_FILENO, refusal.empty() ? std::string(startedWord) : refusal);
    // Nothing of the spawner's stays open in a supervisor that outlives it.
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0) {
        ::dup2(nothing, STDIN_FILENO);
        ::close(nothing);
    }
}

StartReport awaitJobStart(int channel, std::chrono::milliseconds timeout) {
    const auto answer = receiveFromHandoverChannel(channel, maximumStateFileBytes, timeout);
    if (!answer) return {StartReport::Outcome::silent, {}};
    if (answer->empty()) return {StartReport::Outcome::gone, {}};
    if (*answer == startedWord) return {StartReport::Outcome::started, {}};
    return {StartReport::Outcome::refused, *answer};
}
