/*
 * Builds a new JSON row from a server meeting by copying named members one at a time, so members
 * not named here stay out of the row. meetingRowFields makes the common part. The review and
 * library projections first check the members that identify a meeting and then call it, and the
 * search projection extends the library row with its match details. Nothing is shared between
 * calls and the input is left unchanged.
 */
#include "meetings/library/meeting_rows.h"

#include <algorithm>
#include <string>

#include "json/reply_members.h"
#include "json/meeting_score.h"

namespace {

using nlohmann::json;

// The fallback replaces only a value that stringMember does not give. An empty string it does give
// is kept, so a `title` of "" stays "" and does not become "Untitled meeting".
std::string meetingText(const json& meeting, std::string_view key, const std::string& fallback = "") {
    return stringMember(&meeting, key).value_or(fallback);
}

// Leaves the key out instead of writing "", so a reader can take its presence as meaning.
void addNonEmptyText(json& row, const json& meeting, std::string_view key) {
    const auto text = stringMember(&meeting, key);
    if (text && !text->empty()) row[std::string(key)] = *text;
}

// A non-empty array whose elements all pass `test`.
template <typename Test>
const json* meetingArrayOf(const json& meeting, std::string_view key, Test test) {
    const json* array = anyMember(&meeting, key);
    // The test for emptiness is needed because all_of is true for an empty array.
    if (array == nullptr || !array->is_array() || array->empty()) return nullptr;
    // One bad element drops the whole array: ["a", 5] tested for strings gives null, not ["a"].
    // The pointer leads into `meeting`, so callers copy the array while that object lives.
    return std::all_of(array->begin(), array->end(), test) ? array : nullptr;
}

// Writes all four keys even for an empty review object, so a row that has `voiceReview` has it
// complete.
json voiceReviewFields(const json& review) {
    return {{"voices", meetingCount(anyMember(&review, "voices"))},
            {"unattributedVoices", meetingCount(anyMember(&review, "unattributedVoices"))},
            {"namedVoices", meetingCount(anyMember(&review, "namedVoices"))},
            {"humanTouched", boolMember(&review, "humanTouched").value_or(false)}};
}

}  // namespace

json meetingRowFields(const json& meeting) {
    // These keys are written unconditionally, and the text ones are always strings;
    // libraryMeetingProjection relies on that when it reads `recordId` and `domain` back. An
    // absent `mutable` counts as true, and an absent `librarySource` as "standalone_recordings".
    json row{
        {"sessionId", meetingText(meeting, "sessionId")},
        {"title", meetingText(meeting, "title", "Untitled meeting")},
        {"date", meetingText(meeting, "date")},
        {"time", meetingText(meeting, "time")},
        {"domain", meetingText(meeting, "domain")},
        {"domainAbbr", meetingText(meeting, "domainAbbr")},
        {"duration", meetingText(meeting, "duration")},
        {"durationMinutes", meetingCount(anyMember(&meeting, "durationMinutes"))},
        {"month", meetingText(meeting, "month")},
        {"filename", meetingText(meeting, "filename")},
        {"source", meetingText(meeting, "source")},
        {"librarySource", meetingText(meeting, "librarySource", "standalone_recordings")},
        {"recordId", meetingText(meeting, "recordId")},
        {"mutable", boolMember(&meeting, "mutable").value_or(true)},
        {"topicCount", meetingCount(anyMember(&meeting, "topicCount"))},
        {"decisionCount", meetingCount(anyMember(&meeting, "decisionCount"))},
        {"actionCount", meetingCount(anyMember(&meeting, "actionCount"))},
        {"attendeeCount", meetingCount(anyMember(&meeting, "attendeeCount"))},
    };
    for (std::string_view key : {"originDomain", "derivedKind", "actionId", "sourceSessionId"}) {
        addNonEmptyText(row, meeting, key);
    }
    if (const json* ids = meetingArrayOf(meeting, "g2SessionIds", [](const json& id) { return id.is_string(); })) {
        row["g2SessionIds"] = *ids;
    }
    // A present zero (or null) is a piece index all the same: the first piece of a split is 0.
    if (const json* piece = anyMember(&meeting, "pieceIndex")) row["pieceIndex"] = meetingCount(piece);
    if (const json* sources = meetingArrayOf(meeting, "sources", [](const json& source) { return source.is_object(); })) {
        row["sources"] = *sources;
    }
    // A `voiceReview` that is not an object adds no key, which keeps "no review" apart from a
    // review with zero counts.
    if (const json* review = objectMember(&meeting, "voiceReview")) row["voiceReview"] = voiceReviewFields(*review);
    return row;
}

bool isG2Source(std::string_view source) {
    // No character beyond ASCII lower-cases to one of these letters, so an ASCII lower-casing finds
    // the same names without loading ICU for every meeting list.
    std::string lowered(source);
    // The bytes of a multi-byte UTF-8 character lie outside A to Z, so they pass through
    // unchanged.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // A match anywhere in the name is enough: "MyG2Mic" lowers to "myg2mic" and counts.
    return lowered.find("g2") != std::string::npos || lowered.find("glasses") != std::string::npos;
}

bool isG2Source(const json& meeting) {
    if (!meetingText(meeting, "derivedKind").empty()) return false;
    // The explicit view selects the text overload, since a std::string converts to JSON as well.
    // The temporary string it looks into lives until the call has returned.
    return isG2Source(std::string_view(meetingText(meeting, "source")));
}

std::optional<json> meetingRowProjection(const json& meeting) {
    if (meetingText(meeting, "sessionId").empty()) return std::nullopt;
    return meetingRowFields(meeting);
}

std::optional<json> libraryMeetingProjection(const json& meeting) {
    const std::string filename = meetingText(meeting, "filename");
    const std::string month = meetingText(meeting, "month");
    if (filename.empty() || month.empty()) return std::nullopt;
    json row = meetingRowFields(meeting);
    // get_ref needs a string here and throws on another type; meetingRowFields guarantees one.
    // Domain "work", month "m1" and file "a.md" give "work:m1:a.md"; without a domain the name
    // starts with the colon, ":m1:a.md".
    if (row["recordId"].get_ref<const std::string&>().empty()) {
        row["recordId"] = row["domain"].get<std::string>() + ":" + month + ":" + filename;
    }
    return row;
}

std::optional<json> librarySearchHitProjection(const json& hit) {
    // A hit must first pass as a library row, so one without a file name or month is dropped
    // however well it scored.
    std::optional<json> row = libraryMeetingProjection(hit);
    if (!row) return std::nullopt;
    // Both scores stay in the row beside the larger one: 0.4 and 0.7 give a `score` of 0.7.
    const double keywordScore = meetingScore(anyMember(&hit, "keywordScore"));
    const double semanticScore = meetingScore(anyMember(&hit, "semanticScore"));
    (*row)["snippet"] = meetingText(hit, "snippet");
    (*row)["match"] = meetingText(hit, "match", "keyword");
    (*row)["keywordScore"] = keywordScore;
    (*row)["semanticScore"] = semanticScore;
    (*row)["score"] = std::max(keywordScore, semanticScore);
    return row;
}
