// Stranded and lost capture work told from live work: an idle receiving upload is stranded only
// past the idle threshold and without writers, a large manifest time survives JSON reading, the
// bulk clean-up path is no upload id, and only substantial unrecovered captures are recoverable.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "json/reply_members.h"
#include "meetings/capture/capture_list.h"
#include "meetings/capture/stranded_video_uploads.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"

using nlohmann::json;

// Every case hands run.expect a lambda and a message that names the rule. The braces give each
// case its own scope, so the name message can be used again.
void strandedAndOrphanedCaptureChecks(SelfTestRun& run) {
    {
        const std::string message = "idle receiving is stranded";
        run.expect([&] { return isStrandedReceivingVideoUpload("receiving", 0, 60000); }, message);
    }
    {
        // The two numbers act as last update and current time in milliseconds. Here 60000 - 1
        // leaves 59999 ms idle, just short of the threshold, while the case above has exactly
        // 60000 and counts as stranded, so the limit is inclusive.
        const std::string message = "a draft updated inside 60s is not stranded";
        run.expect([&] { return !isStrandedReceivingVideoUpload("receiving", 1, 60000); }, message);
    }
    {
        const std::string message = "an active writer is not stranded";
        // The last argument is the writer count. The idle time is 120000 ms, twice the threshold,
        // so only the one writer can explain the refusal.
        run.expect([&] { return !isStrandedReceivingVideoUpload("receiving", 0, 120000, 1); }, message);
    }
    {
        const std::string message = "finalizing is never stranded";
        // With the same 120000 ms and no writer given, the state text alone must decide.
        run.expect([&] { return !isStrandedReceivingVideoUpload("finalizing", 0, 120000); }, message);
    }
    {
        const std::string message = "published receipts are never stranded";
        run.expect([&] { return !isStrandedReceivingVideoUpload("published", 0, 120000); }, message);
    }
    {
        const std::string message = "manifest updatedAtMs survives JSON number bridging";
        // This value is far above the 32-bit maximum of 2147483647, so reading it through a plain
        // int would damage it. Parsing it from text sends it through the JSON number reader first.
        const json manifestTime = json::parse("1700000000000");
        run.expect([&] { return jsonInt(&manifestTime) == std::optional<std::int64_t>(1700000000000); }, message);
    }
    {
        const std::string message = "a real upload id is accepted";
        run.expect([&] { return isValidVideoUploadId("vu_83467cd724e7566c4c2d4335"); }, message);
    }
    {
        const std::string message = "the clear-stranded path is not an upload id";
        // A request for the clean-up path would otherwise be taken as naming one upload.
        run.expect([&] { return !isValidVideoUploadId("clear-stranded"); }, message);
    }

    // The later checks pick these rows by index, so their order matters. The first fails only
    // because it is recovered, the second only because it has one chunk, and the third passes both
    // rules with 12 chunks.
    const json captures = json::parse(R"([
        {"sessionId":"meeting_1","chunkFiles":40,"recovered":true},
        {"sessionId":"meeting_2","chunkFiles":1,"recovered":false},
        {"sessionId":"meeting_3","chunkFiles":12,"recovered":false}])");
    {
        const std::string message = "orphan rows without a sessionId are dropped";
        run.expect([&] { return !orphanItemProjection(json{{"title", "no id"}}).has_value(); }, message);
    }
    {
        const std::string message = "already-recovered captures are not recoverable";
        run.expect([&] { return !isRecoverableOrphan(captures[0]); }, message);
    }
    {
        const std::string message = "a one-chunk capture is not recoverable";
        run.expect([&] { return !isRecoverableOrphan(captures[1]); }, message);
    }
    {
        const std::string message = "a substantial unrecovered capture is recoverable";
        run.expect([&] { return isRecoverableOrphan(captures[2]); }, message);
    }
    {
        const std::string message = "recover-all walks only recoverable ids, in list order";
        run.expect([&] { return recoverableOrphanSessionIds(captures) == std::vector<std::string>{"meeting_3"}; },
                   message);
    }
    {
        const std::string message = "stranded rows without a sessionId are dropped";
        run.expect([&] { return !strandedItemProjection(json{{"idleMinutes", 40}}).has_value(); }, message);
    }
    {
        const std::string message = "stranded rows keep idle minutes and never imply deletion";
        run.expect(
            [&] {
                const std::optional<json> row =
                    strandedItemProjection(json{{"sessionId", "meeting_live"}, {"idleMinutes", 40}});
                // The row is tested before it is dereferenced, so a projection that returned
                // nothing fails the check instead of reading an empty optional.
                return row && integerEntryIs(*row, "idleMinutes", 40);
            },
            message);
    }
}
