// The loopback client's HTTP/1.1 response reader (heads, interim heads, counted, chunked and
// close-delimited bodies). However the connection cuts the bytes into reads, the reader reaches
// the same end with the same head and body; a counted body is exactly as long as announced; a
// body never comes before its head or from nowhere.

#include <string>

#include "http/http_response_reader.h"
#include "fuzz_target.h"

namespace {

struct HTTPReaderOutcome : HTTPTransferReceiver {
    int heads = 0;
    HTTPResponseHead head;
    std::string body;
    bool bodyBeforeHead = false;
    HTTPResponseReader::Progress progress = HTTPResponseReader::Progress::needMore;
    HTTPResponseReader::Progress progressAtEnd = HTTPResponseReader::Progress::needMore;

    bool receiveHead(const HTTPResponseHead& received) override {
        ++heads;
        head = received;
        return true;
    }
    bool receiveBody(std::string_view bytes) override {
        if (heads == 0) bodyBeforeHead = true;
        body.append(bytes);
        return true;
    }
};

// The response read in pieces of `pieceSize` bytes (all at once for 0), then the connection's end.
void readHTTPResponse(HTTPReaderOutcome& outcome, std::string_view response, bool headRequest, std::size_t pieceSize) {
    HTTPResponseReader reader(outcome, headRequest);
    if (pieceSize == 0) pieceSize = response.size() + 1;
    for (std::size_t at = 0; at < response.size(); at += pieceSize) {
        outcome.progress = reader.take(response.substr(at, pieceSize));
    }
    outcome.progressAtEnd = reader.takeEnd();
}

}  // namespace

KIV_FUZZ_TARGET(http_response_reader) {
    if (bytes.size() < 2) return;
    const bool headRequest = (bytes[0] & 1) != 0;
    const std::size_t pieceSize = static_cast<unsigned char>(bytes[1]) % 64 + 1;
    const std::string_view response = bytes.substr(2);

    HTTPReaderOutcome whole;
    readHTTPResponse(whole, response, headRequest, 0);
    HTTPReaderOutcome pieces;
    readHTTPResponse(pieces, response, headRequest, pieceSize);

    for (const HTTPReaderOutcome* outcome : {&whole, &pieces}) {
        KIV_FUZZ_PROMISE(outcome->heads <= 1);
        KIV_FUZZ_PROMISE(!outcome->bodyBeforeHead);
        KIV_FUZZ_PROMISE(outcome->body.size() <= response.size());
        if (outcome->progressAtEnd == HTTPResponseReader::Progress::complete && outcome->head.expectedLength >= 0 &&
            !headRequest && outcome->head.status != 204 && outcome->head.status != 304) {
            KIV_FUZZ_PROMISE(static_cast<std::int64_t>(outcome->body.size()) == outcome->head.expectedLength);
        }
        if (headRequest) KIV_FUZZ_PROMISE(outcome->body.empty());
    }
    KIV_FUZZ_PROMISE(whole.progressAtEnd == pieces.progressAtEnd);
    KIV_FUZZ_PROMISE(whole.heads == pieces.heads);
    KIV_FUZZ_PROMISE(whole.head.status == pieces.head.status && whole.head.headers == pieces.head.headers &&
                     whole.head.expectedLength == pieces.head.expectedLength);
    // A failed read may stop at a different byte, so only a complete one must agree on the body.
    if (whole.progressAtEnd == HTTPResponseReader::Progress::complete) KIV_FUZZ_PROMISE(whole.body == pieces.body);
}
