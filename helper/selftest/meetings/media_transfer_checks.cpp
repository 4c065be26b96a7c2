// The media downloads of fetch-media and review-audio: image types told by their leading bytes,
// and the size-capped delegate driven through its callbacks in transfer order without a transfer:
// an announced length and streamed chunks within the cap pass, the chunk that crosses it cancels,
// and a transfer that is lost or ends short hands out no bytes.

#include <memory>
#include <string>

#include "http/bounded_media_request_delegate.h"
#include "meetings/audio/media_transfers.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"

void mediaTransferChecks(SelfTestRun& run) {
    {
        const std::string message = "media transfer validates image signatures";
        run.expect(
            [&] {
                return imageMIME(std::string("\xFF\xD8\xFF\x00", 4)) == "image/jpeg" &&
                       imageMIME(std::string("\x89PNG\r\n\x1A\n", 8)) == "image/png" && !imageMIME("not-an-image");
            },
            message);
    }

    auto capped = std::make_unique<BoundedMediaRequestDelegate>(4);
    {
        const std::string message = "media transfer rejects an oversized declared response";
        run.expect([&] { return capped->acceptsExpectedLength(4) && !capped->acceptsExpectedLength(5); }, message);
    }
    {
        const std::string message = "media transfer cancels when streamed bytes cross the cap";
        run.expect(
            [&] {
                return capped->accept(std::string("\x01\x02", 2)) && capped->accept(std::string("\x03\x04", 2)) &&
                       !capped->accept(std::string("\x05", 1));
            },
            message);
    }

    capped = std::make_unique<BoundedMediaRequestDelegate>(4);
    {
        // The response head is what the transfer hands over first; it records the announced length,
        // so a later finish can tell a body that ends short.
        const std::string message = "media transfer accepts an in-budget declared response";
        run.expect(
            [&] { return capped->receiveHead(HTTPResponseHead{.status = 200, .headers = {}, .expectedLength = 4}); },
            message);
    }
    {
        const std::string message = "media transfer accepts a partial in-budget chunk";
        run.expect([&] { return capped->accept(std::string("\x01\x02", 2)); }, message);
    }
    {
        const std::string message = "media transfer rejects truncated or interrupted responses";
        // The connection is lost two bytes into the four announced ones.
        capped->finish(true);
        run.expect([&] { return !capped->response(); }, message);
    }
}
