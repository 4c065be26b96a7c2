#pragma once
// Clearing a copied pairing token from the clipboard once its copy expires: the one-shot expiry
// job runs this, and so does the automatic reconcile for a receipt left overdue. The clipboard is
// cleared only while it still holds that very token, so text the user copied since is never lost.

#include <optional>
#include <string>

#include "frame/command_arguments.h"
#include "records/lifecycle_records.h"
#include "text/timestamps.h"

class KivControlHelper;

// True only when the stored receipt exists, names the expected digest and job, has expired by
// `now` (an expiry exactly at `now` counts), and the clipboard's text has the expected digest. A
// receipt that a newer copy replaced names another job, so an older job clears nothing.
bool shouldClearClipboard(const std::string& currentValue, const std::string& expectedDigest,
                          const std::string& expectedJob, const std::optional<ClipboardReceipt>& stored,
                          timestamps::TimePoint now);

// Whether the expiry can carry out `receipt` at all: its arguments (clipboardExpiryArguments) are
// those expireClipboard takes, with an expiry job's label and a token's digest. A receipt that
// fails can never be carried out, by its job or by the recovery check.
bool expiryCanCarryOut(const ClipboardReceipt& receipt);

// The "expire-clipboard" subcommand: reads "--receipt" (64 lower-case hexadecimal digits), "--job"
// (an expiry job label) and "--expires" (a finite number of seconds since 1970) from `args`,
// sleeps on the helper's clock until the expiry (at most 300 seconds), then clears the clipboard
// and deletes the receipt when shouldClearClipboard holds. Writes no reply line. Throws
// HelperError "invalid clipboard expiry receipt" for a missing or malformed option, touching
// nothing, and the clipboard write's error when clearing fails. The job is not removed here.
void expireClipboard(const KivControlHelper& helper, const CommandArguments& args);
