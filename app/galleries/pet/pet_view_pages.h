#pragma once
// The pet panel's widgets drawn on a model that runs no helper, at a fixed instant, so that ages
// and "today" read the same in every picture: the session list, the finished list, the message card
// in each send phase and while editing a queued message, and the ledger's bar and pills, each at
// the 48 and 80 pixel pet sizes.

#include <QString>

namespace pet_view_pages {

// Writes pet-list.png, pet-finished.png, pet-card-<phase>.png, pet-card-editing.png and
// pet-ledger.png into `folder`; false (after saying why) when a file could not be written.
bool write(const QString& folder);

}  // namespace pet_view_pages
