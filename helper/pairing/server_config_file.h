#pragma once
// Install's care of the server's ".env" in "~/.kiv-glasses": it exists, is private (0600, never a
// link) and holds a usable pairing token, the legacy server's token when there was one.

class KivControlHelper;

// Carries a legacy server's token into the managed ".env", in place of its token lines, so that
// paired glasses keep working. True when the file holds the legacy token afterwards; false when
// there is none or the carry-over failed (said in a progress line). Never throws.
bool ensureManagedToken(const KivControlHelper& helper);

// Makes sure the managed ".env" is usable: an existing one is tightened to 0600 and must hold a
// valid token (its other content is left alone); a missing one is created with a new token and
// the server's defaults. Throws the errors of the private folder, readToken and the write.
void ensureConfig(const KivControlHelper& helper);
