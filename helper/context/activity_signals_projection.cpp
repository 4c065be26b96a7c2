// The activity marks. A missing answer must read as "unknown" (null), never as "nothing waits"
// (0), or the window would clear a number it merely could not refresh.

#include "context/activity_signals_projection.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "status/needs_you.h"
#include "json/reply_members.h"

using nlohmann::json;

namespace {

// Above this an epoch number counts milliseconds; below, seconds.
constexpr double kMillisecondEpochThreshold = 1e11;
// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z in seconds since 1970: the years a stamp can spell.
constexpr double kEarliestEpochSeconds = -62135596800.0;
// Both bounds are inclusive, and each is a whole second that a double holds exactly, so the first
// and last spellable seconds still pass.
constexpr double kLatestEpochSeconds = 253402300799.0;

// The comparison is strict, so exactly 1e11 still counts as seconds. 1788000000000 becomes
// 1788000000, while 1788000000 and any negative number pass unchanged.
double epochSeconds(double value) { return value > kMillisecondEpochThreshold ? value / 1000 : value; }

// Keeps out values that epochStampText could not cast to a 64-bit integer or spell with a
// four-digit year. The range is tested after scaling, so milliseconds and seconds meet the same
// two bounds.
bool spellableEpoch(double value) {
    if (!std::isfinite(value)) return false;
    const double seconds = epochSeconds(value);
    return seconds >= kEarliestEpochSeconds && seconds <= kLatestEpochSeconds;
}

// Whole seconds on a 64-bit seconds clock, so that every year from 1 to 9999 is spelled.
std::string epochStampText(double seconds) {
    using namespace std::chrono;
    // Floor, not truncation, keeps times before 1970 in order: -0.5 becomes -1, the last second of
    // 1969, not 0.
    const sys_seconds whole{std::chrono::seconds(static_cast<std::int64_t>(std::floor(seconds)))};
    // Rounding down to the day leaves a remainder of 0 to 86399 seconds, also before 1970. For -1
    // the day is 1969-12-31 and the time 23:59:59.
    const auto day = floor<days>(whole);
    const year_month_day date{day};
    const hh_mm_ss time{whole - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// The array member of an answer, when it is one.
const json* signalArray(const SignalAnswer& answer, const char* key) {
    const json* value = answer ? anyMember(&*answer, key) : nullptr;
    return value && value->is_array() ? value : nullptr;
}

// The rows of an array of objects; one element that is no object spoils the whole list.
std::vector<json> signalRows(const SignalAnswer& answer, const char* key) {
    // A missing answer, a missing key, a value that is no array and a spoiled list all end as no
    // rows, which the newest-stamp functions turn into nothing.
    const json* array = signalArray(answer, key);
    if (!array) return {};
    for (const auto& element : *array) {
        if (!element.is_object()) return {};
    }
    return std::vector<json>(array->begin(), array->end());
}

// Counts the elements of whatever kind, without the object check of signalRows. An empty array
// gives 0, while a missing answer or array gives nothing, so the two stay apart in the mark.
std::optional<std::int64_t> signalLength(const SignalAnswer& answer, const char* key) {
    const json* array = signalArray(answer, key);
    if (!array) return std::nullopt;
    return static_cast<std::int64_t>(array->size());
}

// The server's own count wins over the length of its list. Without a count, two entries under
// "stranded" give 2, and an answer with neither member gives 0, because the route did answer. Only
// a missing answer gives nothing.
std::optional<std::int64_t> strandedCaptures(const SignalAnswer& orphans) {
    if (!orphans) return std::nullopt;
    if (auto count = integerValuedMember(&*orphans, "strandedCount")) return count;
    return signalLength(orphans, "stranded").value_or(0);
}

json taskMark(const SignalAnswer& tasks) {
    const std::vector<json> rows = signalRows(tasks, "tasks");
    std::optional<std::int64_t> due;
    // Counting starts at 0 only when the route answered; otherwise the number stays empty and is
    // shown as null.
    if (tasks) due = 0;
    json inbox = json::array();
    for (const auto& row : rows) {
        // The member is compared as an optional, so a row whose "due" is missing or not a boolean
        // is not counted.
        if (due && boolMember(&row, "due") == true) ++*due;
        auto id = stringMember(&row, "id");
        if (id && stringMember(&row, "section") == "inbox") inbox.push_back(*id);
    }
    return {{"needsYou", orNull(due)}, {"inboxIDs", inbox}, {"source", "tasks"}};
}

}  // namespace

// Unusable numbers are dropped before the comparison. Otherwise one absurd value such as 1e300
// would win over 1788000000 and leave no stamp to spell, instead of "2026-08-29T10:40:00Z".
std::optional<std::string> newestEpochStamp(const std::vector<json>& rows, const std::string& epochKey) {
    std::optional<double> newest;
    for (const auto& row : rows) {
        auto value = numberMember(&row, epochKey);
        if (!value || !spellableEpoch(*value)) continue;
        if (!newest || *value > *newest) newest = *value;
    }
    if (!newest) return std::nullopt;
    return epochStampText(epochSeconds(*newest));
}

std::optional<std::string> newestDateTimeStamp(const std::vector<json>& rows, const std::string& dateKey,
                                               const std::string& timeKey) {
    std::optional<std::string> newest;
    for (const auto& row : rows) {
        auto date = stringMember(&row, dateKey);
        if (!date || date->empty()) continue;
        const std::string time = stringMember(&row, timeKey).value_or("");
        // A date without a time sorts before the same date with one, being its prefix:
        // "2026-08-29" is less than "2026-08-29T10:40".
        std::string stamp = time.empty() ? *date : *date + "T" + time;
        if (!newest || stamp > *newest) newest = std::move(stamp);
    }
    return newest;
}

// Text order matches time order only while the stamps share one fixed-width format and zone;
// nothing is parsed here.
std::optional<std::string> newestTextStamp(const std::vector<json>& rows, const std::string& isoKey) {
    std::optional<std::string> newest;
    for (const auto& row : rows) {
        auto stamp = stringMember(&row, isoKey);
        if (!stamp || stamp->empty()) continue;
        if (!newest || *stamp > *newest) newest = std::move(stamp);
    }
    return newest;
}

json activitySignalsProjection(const SignalAnswer& messages, const SignalAnswer& extAudio, const SignalAnswer& orphans,
                               const SignalAnswer& meetings, const SignalAnswer& context, const SignalAnswer& memories,
                               const SignalAnswer& threads, const SignalAnswer& fences, const SignalAnswer& tasks) {
    // This points into the context answer and is null when that answer or its "learning" object is
    // missing.
    const json* learning = context ? objectMember(&*context, "learning") : nullptr;
    // Nested pairs that start with a string become JSON objects. Each value is worked out from its
    // own answer, so when the orphans route fails, "meetings" has a null number but still its
    // newest stamp.
    return {
        {"messages",
         {{"newest", orNull(newestEpochStamp(signalRows(messages, "messages"), "timestamp"))},
          {"source", "recent-messages"}}},
        {"speakers", {{"needsYou", orNull(signalLength(extAudio, "sessions"))}, {"source", "voice-ext-audio"}}},
        {"meetings",
         {{"needsYou", orNull(strandedCaptures(orphans))},
          {"newest", orNull(newestDateTimeStamp(signalRows(meetings, "meetings"), "date", "time"))},
          {"source", "meeting-orphans \u00B7 meetings"}}},
        {"memories",
         {{"needsYou", orNull(learningToReview(learning))},
          {"newest", orNull(newestTextStamp(signalRows(memories, "items"), "created_at"))},
          {"source", "context-status \u00B7 context-memories"}}},
        {"threads",
         {{"newest", orNull(newestTextStamp(signalRows(threads, "threads"), "last_seen"))}, {"source", "context-threads"}}},
        {"sessions", {{"needsYou", orNull(signalLength(fences, "fences"))}, {"source", "fences"}}},
        {"tasks", taskMark(tasks)},
        {"legend", activitySignalsLegend},
    };
}
