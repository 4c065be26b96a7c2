#pragma once
// Reads an HTTP/1.1 response from the bytes of one connection as they arrive: interim 1xx heads
// are skipped, the final head goes to the receiver, then the body is framed by Content-Length, by
// chunked transfer coding, or by the end of the connection, and handed on piece by piece.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "http/http_transfer.h"

class HTTPResponseReader {
public:
    enum class Progress {
        needMore,
        // The whole response was read; later bytes are ignored.
        complete,
        // Malformed, oversized, cut short, or stopped by the receiver.
        failed,
    };

    // A head, a chunk-size line or a trailer line longer than this is refused: the loopback
    // server's heads are a few hundred bytes.
    static constexpr std::size_t maximumHeadBytes = 64 * 1024;
    // Interim heads (100 Continue, 103 Early Hints) before the final one: a server sends one or
    // two; endless ones must not keep the client reading.
    static constexpr int maximumInterimHeads = 16;

    // `headRequest`: the answer to HEAD has no body, whatever its head announces.
    HTTPResponseReader(HTTPTransferReceiver& receiver, bool headRequest)
        : receiver_(receiver), headRequest_(headRequest) {}

    // The next bytes of the connection.
    Progress take(std::string_view bytes);
    // The server closed the connection: complete when the body runs to the close or was already
    // whole, failed when the response was cut short.
    Progress takeEnd();

private:
    enum class State { head, lengthBody, chunkSize, chunkData, chunkDataEnd, trailers, untilClose, done, failed };

    // Each reader returns true when it moved on and the next state should run at once.
    bool readHead();
    bool startBody(const HTTPResponseHead& head);
    bool readCountedBytes(State next);
    bool readChunkSize();
    bool readChunkDataEnd();
    bool readTrailers();
    bool readUntilClose();
    bool deliver(std::string_view bytes);
    bool fail();
    // One buffered line without its line break, valid until the next `take`; false when no whole
    // line has come yet (and the reader has failed when the partial line is already too long).
    bool takeLine(std::string_view& line);
    std::string_view unread() const { return std::string_view(buffer_).substr(consumed_); }
    Progress progress() const;

    HTTPTransferReceiver& receiver_;
    const bool headRequest_;
    State state_ = State::head;
    // Bytes received; the first `consumed_` of them have been read already.
    std::string buffer_;
    std::size_t consumed_ = 0;
    std::uint64_t remaining_ = 0;
    int interimHeads_ = 0;
};
