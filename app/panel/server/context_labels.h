#pragma once
// The texts under the status card's "Memory & Threads" row: the store's state, the hint that says
// what to do when it is not ready, the folders it resolved or searched, and a dormant bridge.

#include <QString>
#include <optional>

#include "models/status/server_status.h"

namespace status_labels {

// The last two pieces of a longer path behind "…/"; a path of two pieces or fewer unchanged.
QString shortPath(const QString& path);

// "12 memories · 3 threads", which half is missing, or what the store needs.
QString contextBrowserLabel(const ServerStatus& status);
// What the user should do while memory and threads are not both ready.
QString contextBrowserHint(const ServerStatus& status);

struct ContextDetail {
    // "Root: <path>" or "Looked in: <short paths>".
    std::optional<QString> rootLine;
    // An installed Python bridge that the server does not use.
    std::optional<QString> bridgeLine;

    bool operator==(const ContextDetail&) const = default;
};
ContextDetail contextDetail(const ServerStatus& status);

}  // namespace status_labels
