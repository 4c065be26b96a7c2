#pragma once
// The receipt of a pairing token copied to the clipboard ("clipboard-receipt.json" in the support
// folder): the token's digest, when the copy expires and the expiry job that will clear it. It
// holds no secret; the digest only recognises the token on the clipboard.

#include <filesystem>
#include <optional>
#include <string>

#include "frame/environment.h"
#include "records/lifecycle_records.h"
#include "text/timestamps.h"

class KivControlHelper;

// Every expiry job's label starts with this; a random UUID follows.
inline constexpr const char* kClipboardExpiryLabelPrefix = "com.kiv.control.clipboard-expiry.";
inline constexpr const char* kExpireClipboardCommand = "expire-clipboard";

// The stored receipt; nothing when the file is missing or not a whole receipt.
std::optional<ClipboardReceipt> loadClipboardReceipt(const KivControlHelper& helper);
// Replaces the receipt atomically with mode 0600; throws the writer's errors. The support folder
// must exist.
void saveClipboardReceipt(const KivControlHelper& helper, const ClipboardReceipt& receipt);
// Deletes the receipt; a failure only leaves a receipt whose job finds nothing to clear.
void removeClipboardReceipt(const KivControlHelper& helper);
// Moves the receipt beside itself, to "clipboard-receipt.json.set-aside" (over an earlier one), for
// a person to look at; where it went, or nothing when it could not be moved.
std::optional<std::filesystem::path> setClipboardReceiptAside(const KivControlHelper& helper);

// A new expiry job label: the prefix and a fresh lower-case UUID.
std::string newClipboardExpiryLabel();

// "expire-clipboard", "--receipt", digest, "--job", label, "--expires", and the expiry in seconds
// since 1970-01-01T00:00:00Z as decimal text with a fractional part: the expiry job's arguments
// after the helper's path, and what the automatic reconcile runs for an overdue receipt.
Arguments clipboardExpiryArguments(const ClipboardReceipt& receipt);
