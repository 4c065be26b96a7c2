#pragma once
// The "token" subcommand: copies the pairing token to the clipboard for pairing the glasses and
// arranges for the copy to leave the clipboard after 60 seconds through a one-shot expiry job of
// the service manager. The token goes only to the clipboard program's standard input; the
// receipt, the job's command line and the reply carry its digest, never the token.

#include <nlohmann/json.hpp>

class KivControlHelper;

// Refuses unless the server is a fully verified managed server ("Pairing is available only after
// the managed server is fully verified."), installs the stable helper copy the job runs, then
// copies as copyTokenToPasteboard does and replies ok "Pairing token copied for 60 seconds" with
// its details.
void copyPairingToken(const KivControlHelper& helper);

// The copy itself, once the server is verified and the stable helper copy is in place: removes the
// job of a stored receipt (whatever the outcome), reads the token (its errors pass on), saves a new
// receipt (digest, now + 60 seconds, new job label), writes the clipboard and submits the job that
// runs the stable helper's "expire-clipboard". When the service manager refuses the job the copy
// is undone (the clipboard cleared if it still holds the token, the receipt deleted) and it throws
// "The token was not copied because automatic pasteboard expiry could not be scheduled."; when the
// service manager cannot be run at all its error passes on and the receipt stays for the automatic
// reconcile. Returns the reply's details: "clipboardReceipt" (12 characters of the digest) and
// "expiresAt" (ISO 8601, whole seconds, UTC).
nlohmann::json copyTokenToPasteboard(const KivControlHelper& helper);
