// Frames one HTTP/1.1 response for the built-in loopback client.

#include "http/http_response_reader.h"

#include <charconv>
#include <optional>
#include <vector>

#include "http/http_message_rules.h"
#include "text/unicode_text.h"

namespace {

using unicode_text::isASCIIDigit;

// Where the head ends: just after its blank line, or npos when it has not come yet.
std::size_t headEnd(std::string_view buffer) {
    for (std::size_t at = buffer.find('\n'); at != std::string::npos; at = buffer.find('\n', at + 1)) {
        std::size_t next = at + 1;
        if (next < buffer.size() && buffer[next] == '\r') ++next;
        if (next < buffer.size() && buffer[next] == '\n') return next + 1;
    }
    return std::string::npos;
}

std::vector<std::string_view> headLines(std::string_view head) {
    std::vector<std::string_view> lines;
    while (!head.empty()) {
        std::size_t end = head.find('\n');
        std::string_view line = head.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) lines.push_back(line);
        if (end == std::string_view::npos) break;
        head.remove_prefix(end + 1);
    }
    return lines;
}

// "HTTP/1.x NNN" followed by the end of the line or a space and a reason.
std::optional<int> statusOf(std::string_view line) {
    if (line.size() < 12 || !line.starts_with("HTTP/1.") || !isASCIIDigit(line[7]) || line[8] != ' ') return std::nullopt;
    std::string_view code = line.substr(9, 3);
    if (!isASCIIDigit(code[0]) || !isASCIIDigit(code[1]) || !isASCIIDigit(code[2])) return std::nullopt;
    if (line.size() > 12 && line[12] != ' ') return std::nullopt;
    return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

std::string_view trimmedHeaderBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

template <class Number>
std::optional<Number> parsedNumber(std::string_view text, int base) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The announced length; a repeated header (kept as "5, 5") counts only when every value agrees.
// Nothing when absent; failed (the outer nothing) when malformed or contradictory.
std::optional<std::optional<std::int64_t>> contentLength(const HTTPResponseHead& head) {
    auto entry = head.headers.find("content-length");
    if (entry == head.headers.end()) return std::optional<std::int64_t>();
    std::optional<std::int64_t> agreed;
    std::string_view values = entry->second;
    while (true) {
        std::size_t comma = values.find(',');
        std::string_view value = trimmedHeaderBlanks(values.substr(0, comma));
        if (value.empty() || !isASCIIDigit(value.front())) return std::nullopt;
        auto length = parsedNumber<std::int64_t>(value, 10);
        if (!length || (agreed && *agreed != *length)) return std::nullopt;
        agreed = length;
        if (comma == std::string_view::npos) break;
        values.remove_prefix(comma + 1);
    }
    return agreed;
}

// Chunked when chunked is the last transfer coding applied.
bool isChunked(const HTTPResponseHead& head) {
    auto entry = head.headers.find("transfer-encoding");
    if (entry == head.headers.end()) return false;
    std::string_view codings = entry->second;
    std::size_t comma = codings.rfind(',');
    std::string_view last = comma == std::string_view::npos ? codings : codings.substr(comma + 1);
    return lowercaseASCII(trimmedHeaderBlanks(last)) == "chunked";
}

}  // namespace

HTTPResponseReader::Progress HTTPResponseReader::take(std::string_view bytes) {
    if (state_ == State::done || state_ == State::failed) return progress();
    // What earlier passes read is dropped once per pass, not once per line or chunk, so that a
    // stream of tiny chunks costs time in proportion to its length.
    buffer_.erase(0, consumed_);
    consumed_ = 0;
    buffer_.append(bytes);
    bool moved = true;
    while (moved) {
        switch (state_) {
        case State::head: moved = readHead(); break;
        case State::lengthBody: moved = readCountedBytes(State::done); break;
        case State::chunkSize: moved = readChunkSize(); break;
        case State::chunkData: moved = readCountedBytes(State::chunkDataEnd); break;
        case State::chunkDataEnd: moved = readChunkDataEnd(); break;
        case State::trailers: moved = readTrailers(); break;
        case State::untilClose: moved = readUntilClose(); break;
        case State::done:
        case State::failed: moved = false; break;
        }
    }
    return progress();
}

HTTPResponseReader::Progress HTTPResponseReader::takeEnd() {
    if (state_ == State::untilClose) state_ = State::done;
    if (state_ != State::done) state_ = State::failed;
    return progress();
}

HTTPResponseReader::Progress HTTPResponseReader::progress() const {
    if (state_ == State::done) return Progress::complete;
    if (state_ == State::failed) return Progress::failed;
    return Progress::needMore;
}

bool HTTPResponseReader::readHead() {
    const std::string_view pending = unread();
    std::size_t end = headEnd(pending);
    if (end == std::string::npos) return pending.size() > maximumHeadBytes ? fail() : false;
    if (end > maximumHeadBytes) return fail();
    const std::string text(pending.substr(0, end));
    consumed_ += end;

    std::vector<std::string_view> lines = headLines(text);
    std::optional<int> status = lines.empty() ? std::nullopt : statusOf(lines.front());
    if (!status) return fail();
    // An interim answer (100 Continue) is followed by the real head; a server that sends nothing
    // else is not waited on.
    if (*status < 200) return ++interimHeads_ <= maximumInterimHeads || fail();
    HTTPResponseHead head;
    head.status = *status;
    for (std::size_t index = 1; index < lines.size(); ++index) keepResponseHeaderLine(head, lines[index]);
    return startBody(head);
}

bool HTTPResponseReader::startBody(const HTTPResponseHead& announced) {
    HTTPResponseHead head = announced;
    const bool chunked = isChunked(head);
    const auto length = contentLength(head);
    // A length that cannot be read leaves no way to tell where the body ends.
    if (!chunked && !length) return fail();
    head.expectedLength = !chunked && *length ? **length : -1;
    if (!receiver_.receiveHead(head)) return fail();

    if (headRequest_ || head.status == 204 || head.status == 304) {
        state_ = State::done;
    } else if (chunked) {
        state_ = State::chunkSize;
    } else if (*length) {
        remaining_ = static_cast<std::uint64_t>(**length);
        state_ = remaining_ == 0 ? State::done : State::lengthBody;
    } else {
        state_ = State::untilClose;
    }
    return true;
}

bool HTTPResponseReader::readCountedBytes(State next) {
    const std::string_view pending = unread();
    if (pending.empty()) return false;
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, pending.size()));
    if (!deliver(pending.substr(0, count))) return false;
    consumed_ += count;
    remaining_ -= count;
    if (remaining_ == 0) state_ = next;
    return true;
}

bool HTTPResponseReader::readChunkSize() {
    std::string_view line;
    if (!takeLine(line)) return false;
    std::string_view size = trimmedHeaderBlanks(line.substr(0, line.find(';')));
    // Sixteen hex digits could overflow the count; no loopback answer comes near fifteen.
    auto value = size.size() <= 15 ? parsedNumber<std::uint64_t>(size, 16) : std::nullopt;
    if (!value) return fail();
    remaining_ = *value;
    state_ = remaining_ == 0 ? State::trailers : State::chunkData;
    return true;
}

bool HTTPResponseReader::readChunkDataEnd() {
    std::string_view line;
    if (!takeLine(line)) return false;
    if (!line.empty()) return fail();
    state_ = State::chunkSize;
    return true;
}

bool HTTPResponseReader::readTrailers() {
    std::string_view line;
    if (!takeLine(line)) return false;
    // Trailer fields are not part of the head the receiver was given.
    if (line.empty()) state_ = State::done;
    return true;
}

bool HTTPResponseReader::readUntilClose() {
    const std::string_view pending = unread();
    if (pending.empty()) return false;
    if (!deliver(pending)) return false;
    consumed_ = buffer_.size();
    return false;
}

bool HTTPResponseReader::deliver(std::string_view bytes) {
    if (bytes.empty() || receiver_.receiveBody(bytes)) return true;
    return fail();
}

bool HTTPResponseReader::fail() {
    state_ = State::failed;
    buffer_.clear();
    consumed_ = 0;
    return false;
}

bool HTTPResponseReader::takeLine(std::string_view& line) {
    const std::string_view pending = unread();
    std::size_t end = pending.find('\n');
    if (end == std::string::npos) return pending.size() > maximumHeadBytes ? fail() : false;
    if (end > maximumHeadBytes) return fail();
    line = pending.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    consumed_ += end + 1;
    return true;
}
