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

// Waits until a copied token expires, then empties the clipboard if it still holds that token. The
// options are parsed into one request before anything is touched. The request's expiry sets only
// the length of the wait; the decision to clear rests on the stored receipt and the clipboard
// text, both read afterwards.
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
    // Parsing stops at the first unusable character, so "12x" yields 12 and fails the end check;
    // "inf" and "nan" parse fully, and only isfinite refuses them.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The request the options make; nothing when one is missing or malformed.
std::optional<ExpiryRequest> expiryRequestOf(const CommandArguments& args) {
    const auto digest = args.option("--receipt");
    const auto job = args.option("--job");
    const auto expires = args.option("--expires");
    if (!digest || !isLowercaseHexDigest(*digest)) return std::nullopt;
    if (!job || !job->starts_with(kClipboardExpiryLabelPrefix)) return std::nullopt;
    const auto expiresAt = expires ? finiteNumber(*expires) : std::nullopt;
    if (!expiresAt) return std::nullopt;
    return ExpiryRequest{*digest, *job, *expiresAt};
}

ExpiryRequest parseExpiryRequest(const CommandArguments& args) {
    if (auto request = expiryRequestOf(args)) return *request;
    throw HelperError("invalid clipboard expiry receipt");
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
    // The receipt counts its expiry from 2001, while the request counts from 1970, so the two must
    // not be mixed. Testing `stored` first guards the dereferences.
    return stored && stored->digest == expectedDigest && stored->launchdLabel == expectedJob &&
           stored->expiresAt <= timestamps::secondsSince2001(now) && tokenDigest(currentValue) == expectedDigest;
}

bool expiryCanCarryOut(const ClipboardReceipt& receipt) {
    // Parses the very arguments the job would be given, so this check and expireClipboard apply
    // the same rules.
    return expiryRequestOf(CommandArguments(clipboardExpiryArguments(receipt))).has_value();
}

void expireClipboard(const KivControlHelper& helper, const CommandArguments& args) {
    const ExpiryRequest request = parseExpiryRequest(args);
    const Clock& clock = helper.clock();
    // An expiry 60 seconds ahead waits 60, a past one 0, and one 1000 seconds ahead only 300.
    const double delay = std::clamp(request.expiresAtUnixSeconds - timestamps::unixSeconds(clock.now()), 0.0,
                                    longestWaitSeconds);
    if (delay > 0) clock.sleep(delay);

    // Loaded after the sleep, so a receipt replaced during the wait is noticed.
    const auto stored = loadClipboardReceipt(helper);
    const std::string current = pasteboardTextOrEmpty(helper);
    if (!shouldClearClipboard(current, request.digest, request.job, stored, clock.now())) return;
    // Clearing comes first: if the write throws, the receipt is still there.
    writePasteboard(helper, "");
    removeClipboardReceipt(helper);
}
