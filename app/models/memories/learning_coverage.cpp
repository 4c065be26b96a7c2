// The per-store coverage rows of a learning reply.
#include "models/memories/learning_coverage.h"

#include <algorithm>

// Collects the store names, sorts them, then looks each entry up again, so the rows do not depend
// on the order in which the object yields its keys.
QList<LearningCoverage> LearningCoverage::list(const JSONValue& coverage) {
    QList<LearningCoverage> rows;
    const JSONObject* stores = coverage.objectValue();
    if (!stores) return rows;
    // The code points lead the pair and so decide the order: U+1F600 begins with unit D83D, yet
    // sorts after U+E000.
    QList<std::pair<QList<uint>, QString>> keys;
    for (auto it = stores->cbegin(); it != stores->cend(); ++it) keys.append({it.key().toUcs4(), it.key()});
    std::sort(keys.begin(), keys.end());
    for (const auto& [codePoints, store] : std::as_const(keys)) {
        const JSONObject* entry = stores->value(store).objectValue();
        if (!entry) continue;
        LearningCoverage row;
        row.store = store;
        row.state = entry->value(QStringLiteral("state")).stringValue().value_or(row.state);
        row.count = entry->value(QStringLiteral("count")).intValue();
        rows.append(std::move(row));
    }
    return rows;
}
