#pragma once
// What the meetings-to-review list shows, the first state that applies: the loading view while any
// load runs (even over loaded rows), an empty state with the load's explanation when nothing was
// loaded, an empty state about "Hide reviewed" when every loaded meeting is filtered out, else the
// rows.

#include <QString>
#include <optional>

#include "controller/voices/review_inbox_state.h"

struct MeetingsListContent {
    enum class Kind { loading, empty, rows };
    Kind kind = Kind::rows;
    // The loading caption or the empty state's text; empty for the rows.
    QString text;
    friend bool operator==(const MeetingsListContent&, const MeetingsListContent&) = default;
};

MeetingsListContent meetingsListContent(const ReviewInboxState& inbox);
