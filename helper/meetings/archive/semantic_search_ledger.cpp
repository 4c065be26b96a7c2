/*
 * Keeps the day's run counts in a small JSON file and provides the lock that puts runs in a queue.
 * Reading and writing the ledger do not take the lock themselves: a caller that updates counts has
 * to hold a SemanticLedgerLock from its read to its write. Old counts are not cleared at midnight
 * but ignored on reading, once the stored day differs from the clock's.
 */
#include "meetings/archive/semantic_search_ledger.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "files/durable_write.h"
#include "kiv_common/exclusive_lock.h"
#include "text/timestamps.h"

namespace {

constexpr mode_t semanticLedgerFileMode = 0600;
constexpr double semanticLockRetrySeconds = 0.05;

std::int64_t semanticLedgerCount(const nlohmann::json& ledger, std::string_view key) {
    return std::max<std::int64_t>(0, integerValuedMember(&ledger, key).value_or(0));
}

}  // namespace

std::filesystem::path semanticLedgerURL(const KivControlHelper& helper) {
    return helper.paths().support() / "semantic-search-ledger.json";
}

SemanticLedger semanticLedger(const KivControlHelper& helper) {
    // The first ten characters of an ISO 8601 time are its date, so "2025-03-09T23:59:59Z" gives
    // "2025-03-09".
    const std::string today = timestamps::iso8601UTC(helper.clock().now()).substr(0, 10);
    const auto ledger = readJSONFile(semanticLedgerURL(helper));
    if (!ledger || !ledger->is_object() || stringMember(&*ledger, "day") != today) return {today, 0, 0};
    return {today, semanticLedgerCount(*ledger, "used"), semanticLedgerCount(*ledger, "failures")};
}

void writeSemanticLedger(const KivControlHelper& helper, const SemanticLedger& ledger) {
    const nlohmann::json record{{"day", ledger.day}, {"used", ledger.used}, {"failures", ledger.failures}};
    try {
        helper.ensurePrivateDirectory(helper.paths().support());
        atomicWriteData(json_text::compact(record), semanticLedgerURL(helper), semanticLedgerFileMode);
    } catch (const std::exception&) {
    }
}

SemanticLedgerLock::SemanticLedgerLock(const KivControlHelper& helper) {
    // O_CREAT makes the lock file but not its folder, so the folder has to come first.
    helper.ensurePrivateDirectory(helper.paths().support());
    const std::filesystem::path lockFile = helper.paths().support() / "semantic-search-ledger.lock";
    // O_CLOEXEC keeps the lock out of the tool: a claude process left behind must not hold it.
    descriptor_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, semanticLedgerFileMode);
    if (descriptor_ < 0) throw HelperError("Could not open the search by meaning lock.");
    const double deadline = helper.clock().uptime() + semanticLedgerLockWait;
    // Each try returns at once, and the waiting is done by the sleep below. The deadline is looked
    // at only after a try, so a free lock is taken even if no time is left.
    for (ExclusiveLockTry attempt; (attempt = tryExclusiveLock(descriptor_)) != ExclusiveLockTry::taken;) {
        if (attempt == ExclusiveLockTry::refused) {
            // Saved before close, which may overwrite errno.
            const int error = errno;
            ::close(descriptor_);
            throw HelperError(lockRefusedSentence("the search by meaning lock", error));
        }
        // A constructor that throws gets no destructor call, so the descriptor is closed by hand
        // on this path and on the refused one.
        if (helper.clock().uptime() >= deadline) {
            ::close(descriptor_);
            throw HelperError("Another search by meaning is still running. Try again when it has finished.");
        }
        helper.clock().sleep(semanticLockRetrySeconds);
    }
}

SemanticLedgerLock::~SemanticLedgerLock() {
    ::flock(descriptor_, LOCK_UN);
    ::close(descriptor_);
}
