// The expiry of a copied pairing token.

#include "clipboard/clipboard_expiry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "clipboard/clipboard_receipt.h"
#include "encoding/digests.h"
#include "clipboard/pasteboard.h"

namespace {

constexpr double longestWaitSeconds = 300;
constexpr size_t digestLength = 64;

struct ExpiryRequest {
    std::string digest;
    std::string job;
    double expiresAtUnixSeconds = 0;
};

bool isLowercaseHexDigest(const std::string& text) {
    return text.size() == digestLength && std::all_of(text.begin(), text.end(), [](char character) {
               return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f');
           });
}

// The whole text as a finite number; an expiry of infinity or NaN would make the wait meaningless.
std::optional<double> finiteNumber(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

ExpiryRequest parseExpiryRequest(const CommandArguments& args) {
    const HelperError invalid("invalid clipboard expiry receipt");
    const auto digest = args.option("--receipt");
    const auto job = args.option("--job");
    const auto expires = args.option("--expires");
    if (!digest || !isLowercaseHexDigest(*digest)) throw invalid;
    if (!job || !job->starts_with(kClipboardExpiryLabelPrefix)) throw invalid;
    const auto expiresAt = expires ? finiteNumber(*expires) : std::nullopt;
    if (!expiresAt) throw invalid;
    return {*digest, *job, *expiresAt};
}

// An unreadable clipboard cannot hold the token, so it is never cleared.
std::string pasteboardTextOrEmpty(const KivControlHelper& helper) {
    try {
        return readPasteboard(helper);
    } catch (const std::exception&) {
        return "";
    }
}

}  // namespace

bool shouldClearClipboard(const std::string& currentValue, const std::string& expectedDigest,
                          const std::string& expectedJob, const std::optional<ClipboardReceipt>& stored,
                          timestamps::TimePoint now) {
    return stored && stored->digest == expectedDigest && stored->launchdLabel == expectedJob &&
           stored->expiresAt <= timestamps::secondsSince2001(now) && tokenDigest(currentValue) == expectedDigest;
}

void expireClipboard(const KivControlHelper& helper, const CommandArguments& args) {
    const ExpiryRequest request = parseExpiryRequest(args);
    const Clock& clock = helper.clock();
    const double delay = std::clamp(request.expiresAtUnixSeconds - timestamps::unixSeconds(clock.now()), 0.0,
                                    longestWaitSeconds);
    if (delay > 0) clock.sleep(delay);

    const auto stored = loadClipboardReceipt(helper);
    const std::string current = pasteboardTextOrEmpty(helper);
    if (!shouldClearClipboard(current, request.digest, request.job, stored, clock.now())) return;
    writePasteboard(helper, "");
    removeClipboardReceipt(helper);
}
