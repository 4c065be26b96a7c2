#include "sessions/discovery/listing_order.h"

#include <algorithm>

std::vector<SessionRow> markedThenNewest(std::vector<DatedRow> marked, std::vector<DatedRow> others, int limit) {
    auto newerFirst = [](const DatedRow& a, const DatedRow& b) { return a.modified > b.modified; };
    std::stable_sort(marked.begin(), marked.end(), newerFirst);
    std::stable_sort(others.begin(), others.end(), newerFirst);
    std::vector<SessionRow> rows;
    for (auto& dated : marked) rows.push_back(std::move(dated.row));
    const size_t cut = static_cast<size_t>(std::max(0, limit));
    for (size_t i = 0; i < others.size() && i < cut; ++i) rows.push_back(std::move(others[i].row));
    return rows;
}
