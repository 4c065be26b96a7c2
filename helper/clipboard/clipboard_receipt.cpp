// Storage and the command line of the clipboard receipt.

#include "clipboard/clipboard_receipt.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <unistd.h>

#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "encoding/secure_random.h"
#include "files/durable_write.h"

namespace {

constexpr mode_t receiptMode = 0600;

// The shortest text that reads back as the same number, never in exponent form, always with a
// fractional part ("1777627860.0", "1777627860.25").
std::string decimalText(double value) {
    // Room for any double written out in full (the longest take some 330 characters).
    std::array<char, 512> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed).ptr;
    std::string text(buffer.data(), end);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

}  // namespace

std::optional<ClipboardReceipt> loadClipboardReceipt(const KivControlHelper& helper) {
    return loadRecord<ClipboardReceipt>(helper.paths().clipboardReceiptURL());
}

void saveClipboardReceipt(const KivControlHelper& helper, const ClipboardReceipt& receipt) {
    atomicWrite(receipt, helper.paths().clipboardReceiptURL(), receiptMode);
}

void removeClipboardReceipt(const KivControlHelper& helper) { ::unlink(helper.paths().clipboardReceiptURL().c_str()); }

std::optional<std::filesystem::path> setClipboardReceiptAside(const KivControlHelper& helper) {
    const std::filesystem::path& receipt = helper.paths().clipboardReceiptURL();
    const std::filesystem::path aside = receipt.string() + ".set-aside";
    if (::rename(receipt.c_str(), aside.c_str()) != 0) return std::nullopt;
    return aside;
}

std::string newClipboardExpiryLabel() { return kClipboardExpiryLabelPrefix + randomUUID(); }

Arguments clipboardExpiryArguments(const ClipboardReceipt& receipt) {
    const double unixExpiry = receipt.expiresAt + timestamps::kSecondsFrom1970To2001;
    return {kExpireClipboardCommand, "--receipt", receipt.digest, "--job", receipt.launchdLabel, "--expires",
            decimalText(unixExpiry)};
}
