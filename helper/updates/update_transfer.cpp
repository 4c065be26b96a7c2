// The update feed's and archive's transfers: one GET at a time through the helper's curl transfer,
// which never follows a redirect itself, so that each hop is judged here before it is taken.

#include "updates/update_transfer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

#include "frame/helper_error.h"
#include "frame/http_message_rules.h"
#include "frame/http_transfer.h"
#include "frame/kiv_control_helper.h"
#include "frame/record_file.h"
#include "frame/test_home.h"

namespace fs = std::filesystem;

namespace {

// Brings a feed document into memory or an archive onto disk. updateSource sorts the address
// first; a test file is then read or copied directly, while an https address goes to
// fetchOverHTTPS with a receiver that stores the bytes. That loop wraps the receiver in a new
// UpdateHopReceiver for each request, so only a 200 answer reaches it, and asks
// httpsRedirectTarget where to go next. One deadline covers the whole chain.
constexpr int updateRedirectLimit = 5;
// Compared with the announced length and again with the bytes counted on arrival, since the length
// may be unknown.
constexpr std::int64_t updateArchiveByteLimit = 1024LL * 1024 * 1024;

// An address without a colon gives an empty scheme, which matches neither "https" nor "file".
std::string updateURLScheme(const std::string& address) {
    const size_t colon = address.find(':');
    return colon == std::string::npos ? std::string() : lowercaseASCII(address.substr(0, colon));
}

// Gives 0 to 15 for a hex digit of either case and -1 for anything else.
int updateHexValue(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

// The local path of "file:///path" or "file://localhost/path", percent escapes decoded; nothing
// for another host, a relative path or an escape that is not one (or decodes to NUL).
std::optional<fs::path> updateFileURLPath(const std::string& address) {
    std::string rest = address.substr(address.find(':') + 1);
    if (rest.rfind("//", 0) != 0) return std::nullopt;
    rest.erase(0, 2);
    // Only the host name is removed; the slash after it stays as the start of the path, so
    // "localhost/tmp/a" becomes "/tmp/a".
    if (rest.rfind("localhost/", 0) == 0) rest.erase(0, std::string("localhost").size());
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    std::string decoded;
    for (size_t index = 0; index < rest.size(); ++index) {
        if (rest[index] != '%') {
            decoded.push_back(rest[index]);
            continue;
        }
        // Two characters must follow the percent sign: "/%41" passes, "/%4" is refused.
        if (index + 2 >= rest.size()) return std::nullopt;
        const int high = updateHexValue(rest[index + 1]), low = updateHexValue(rest[index + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
        // For "%2F" this is 2 * 16 + 15 = 47, the slash.
        decoded.push_back(static_cast<char>(high * 16 + low));
        // Skips the two digits; the loop's own step passes the percent sign.
        index += 2;
    }
    return fs::path(decoded);
}

// Hands on the body of a 200 answer and notes where a redirect leads; any other answer stops the
// transfer before its body is read.
class UpdateHopReceiver : public HTTPTransferReceiver {
public:
    // The wrapped receiver is held by reference and must outlive this object.
    explicit UpdateHopReceiver(HTTPTransferReceiver& body) : body_(body) {}

    bool receiveHead(const HTTPResponseHead& head) override {
        // Noted before any return, because fetchOverHTTPS reads the status after the transfer has
        // been stopped.
        status_ = head.status;
        if (head.status == 200) return body_.receiveHead(head);
        // Other 3xx answers, such as 304, lead nowhere even when they carry a location.
        const bool redirect =
            head.status == 301 || head.status == 302 || head.status == 303 || head.status == 307 || head.status == 308;
        if (auto location = head.headers.find("location"); redirect && location != head.headers.end()) {
            location_ = location->second;
        }
        return false;
    }
    bool receiveBody(std::string_view bytes) override { return body_.receiveBody(bytes); }

    int status() const { return status_; }
    const std::optional<std::string>& location() const { return location_; }

private:
    HTTPTransferReceiver& body_;
    int status_ = 0;
    std::optional<std::string> location_;
};

enum class UpdateFetchEnd { received, refused, timedOut };

// One GET over HTTPS, taking at most `updateRedirectLimit` redirects to HTTPS addresses. Each hop
// may pause `idleSeconds` without progress; all hops together end after `limitSeconds`.
UpdateFetchEnd fetchOverHTTPS(std::string address, double idleSeconds, double limitSeconds,
                              HTTPTransferReceiver& body) {
    using Steady = std::chrono::steady_clock;
    const auto deadline = Steady::now() + std::chrono::duration<double>(limitSeconds);
    // The bound is inclusive: the first request plus five redirects makes six requests at most.
    for (int hop = 0; hop <= updateRedirectLimit; ++hop) {
        const double left = std::chrono::duration<double>(deadline - Steady::now()).count();
        if (left <= 0) return UpdateFetchEnd::timedOut;
        UpdateHopReceiver receiver(body);
        // The idle limit never exceeds the time left: with 120 seconds idle and 25 left, this hop
        // may pause for 25.
        HTTPTransferRequest request{address, "GET", {}, std::nullopt, std::min(idleSeconds, left), left};
        const HTTPTransferEnd end = performHTTPTransfer(request, receiver);
        if (end == HTTPTransferEnd::gaveUp) return UpdateFetchEnd::timedOut;
        // The status is looked at before the transfer's end, because a redirect is stopped by the
        // receiver itself and so does not count as a failure here.
        if (receiver.status() == 200)
            return end == HTTPTransferEnd::completed ? UpdateFetchEnd::received : UpdateFetchEnd::refused;
        auto next = receiver.location() ? httpsRedirectTarget(address, *receiver.location()) : std::nullopt;
        if (!next) return UpdateFetchEnd::refused;
        // The next location is resolved against the address that sent it, not against the first
        // one.
        address = *next;
    }
    // Reached when the sixth answer is yet another redirect.
    return UpdateFetchEnd::refused;
}

// Collects a document in memory up to a fixed size; one byte more refuses the whole document
// instead of cutting it short.
class UpdateDocumentReceiver : public HTTPTransferReceiver {
public:
    explicit UpdateDocumentReceiver(std::size_t maximumBytes) : maximumBytes_(maximumBytes) {}
    bool receiveHead(const HTTPResponseHead& head) override {
        // A negative length means none is known, and the limit is then left to receiveBody. It is
        // tested before the cast, which would turn -1 into a huge number.
        return head.expectedLength < 0 || static_cast<std::uint64_t>(head.expectedLength) <= maximumBytes_;
    }
    bool receiveBody(std::string_view bytes) override {
        // Subtracting avoids an overflowing sum, and cannot wrap because the body never grows past
        // the limit. With a limit of 10 and 8 bytes held, a chunk of 3 is refused.
        if (bytes.size() > maximumBytes_ - body.size()) return false;
        body.append(bytes);
        return true;
    }
    std::string body;

private:
    std::size_t maximumBytes_;
};

// Writes the archive's bytes to the destination, opened only once the answer is a 200.
class UpdateArchiveReceiver : public HTTPTransferReceiver {
public:
    explicit UpdateArchiveReceiver(const fs::path& destination) : destination_(destination) {}
    ~UpdateArchiveReceiver() override {
        // Covers the paths that never reach close(), which sets the descriptor to -1 so that it is
        // not closed twice.
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    // A copy would share the descriptor and close it a second time.
    UpdateArchiveReceiver(const UpdateArchiveReceiver&) = delete;
    UpdateArchiveReceiver& operator=(const UpdateArchiveReceiver&) = delete;

    bool receiveHead(const HTTPResponseHead& head) override {
        if (head.expectedLength > updateArchiveByteLimit) return false;
        // O_NOFOLLOW makes the open fail when the destination itself is a symbolic link, so the
        // bytes are not written to the link's target.
        descriptor_ = ::open(destination_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        return descriptor_ >= 0;
    }
    bool receiveBody(std::string_view bytes) override {
        received_ += static_cast<std::int64_t>(bytes.size());
        // Checked before writing, so the chunk that crosses the limit is not written at all.
        if (received_ > updateArchiveByteLimit) return false;
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            // A write of zero bytes counts as a failure; retrying it could loop forever.
            if (written <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(written));
        }
        return true;
    }
    // The file is complete only when it was opened and closed without an error.
    bool close() {
        if (descriptor_ < 0) return false;
        // Closing can report a write error that the earlier writes did not, so its result decides
        // whether the file is complete.
        const bool closed = ::close(descriptor_) == 0;
        descriptor_ = -1;
        return closed;
    }

private:
    fs::path destination_;
    int descriptor_ = -1;
    std::int64_t received_ = 0;
};

}  // namespace

// Accepts a full https address, one that starts with "//" and a path from the root. Anything else,
// such as "next.zip" or a plain http address, gives nothing and ends the chain. `current` must
// contain "://".
std::optional<std::string> httpsRedirectTarget(const std::string& current, const std::string& location) {
    if (location.empty() ||
        std::any_of(location.begin(), location.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) {
        return std::nullopt;
    }
    // Position 5 is directly after "https", so "https:/path" is not accepted.
    if (updateURLScheme(location) == "https" && location.find("://") == 5) return location;
    if (location.rfind("//", 0) == 0) return "https:" + location;
    if (location.front() == '/') {
        const size_t hostStart = current.find("://") + 3;
        // Without a path this is npos, and the substr below then keeps the whole address.
        const size_t pathStart = current.find('/', hostStart);
        return current.substr(0, pathStart) + location;
    }
    return std::nullopt;
}

// A check of form only: a scheme that starts with a letter, something after the colon, and no
// spaces or control characters anywhere.
bool updateURLParses(const std::string& address) {
    const size_t colon = address.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= address.size()) return false;
    const auto isSchemeCharacter = [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; };
    if (!std::isalpha(static_cast<unsigned char>(address.front()))) return false;
    if (!std::all_of(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(colon), isSchemeCharacter))
        return false;
    return std::none_of(address.begin(), address.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

UpdateSource updateSource(const KivControlHelper& helper, const std::string& address) {
    UpdateSource source;
    if (!updateURLParses(address)) return source;
    const std::string scheme = updateURLScheme(address);
    if (scheme == "https" && address.find("://") == scheme.size()) {
        source.kind = UpdateSource::Kind::https;
        source.https = address;
    } else if (scheme == "file" && honouredTestHome(helper.environment())) {
        // An unusable path leaves the source as it started, which callers treat as neither https
        // nor a test file.
        if (auto path = updateFileURLPath(address)) {
            source.kind = UpdateSource::Kind::testFile;
            source.file = *path;
        }
    }
    return source;
}

std::optional<std::string> fetchUpdateDocument(const KivControlHelper& helper, const std::string& address, int timeout,
                                               std::size_t maximumBytes) {
    const UpdateSource source = updateSource(helper, address);
    // The byte limit holds for a test file as it does for a download.
    if (source.kind == UpdateSource::Kind::testFile) return readBoundedRegularFile(source.file, maximumBytes);
    if (source.kind != UpdateSource::Kind::https) return std::nullopt;
    UpdateDocumentReceiver receiver(maximumBytes);
    if (fetchOverHTTPS(source.https, timeout, timeout + 2, receiver) != UpdateFetchEnd::received) return std::nullopt;
    // The body is a member, not a local variable, so without the move it would be copied.
    return std::move(receiver.body);
}

void downloadUpdate(const KivControlHelper& helper, const std::string& address, const fs::path& destination,
                    int timeout) {
    std::error_code ignored;
    // Done before the address is judged, so a refused address leaves no earlier archive behind to
    // be mistaken for this one. It also clears the way for copy_file, which fails on an existing
    // file.
    fs::remove(destination, ignored);
    const UpdateSource source = updateSource(helper, address);
    if (source.kind == UpdateSource::Kind::testFile) {
        fs::copy_file(source.file, destination);
        return;
    }
    if (source.kind != UpdateSource::Kind::https) throw HelperError("Updates must be downloaded over HTTPS.");
    helper.progress("Downloading Kiv Control update…");
    UpdateArchiveReceiver receiver(destination);
    const UpdateFetchEnd end = fetchOverHTTPS(source.https, timeout, timeout + 5, receiver);
    // Closed before the outcome is examined, so the descriptor is released before either error is
    // thrown.
    const bool complete = receiver.close();
    if (end == UpdateFetchEnd::timedOut) throw HelperError("Download timed out.");
    if (end != UpdateFetchEnd::received || !complete) throw HelperError("Could not download the update.");
}
