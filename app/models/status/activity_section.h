// The Activity window's seven sections, in their fixed order, with what names and dresses each:
// the stable raw value (stored preference keys and the helper's marks use it), the title, the
// symbol, the tint, the one-sentence summary and whether its rows are the server's answers. Shared by the model (which section to open next,
// the marks per section) and the views, so it stays free of anything but QtCore.
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class ActivitySection { messages, speakers, meetings, memories, threads, sessions, tasks };

// An opaque sRGB colour, the same in the light and the dark appearance.
struct ActivityTint {
    double red;
    double green;
    double blue;
};

namespace activity_section {

struct Facts {
    ActivitySection section;
    const char* rawValue;
    const char* title;
    const char* icon;
    ActivityTint tint;
    const char* summary;
    // The rows are the server's answers: while the status knows the server does not run, the
    // section says so in the bar's words in their place. What this computer holds itself (the
    // sessions on disk) stays.
    bool serverAnswers;
};

inline constexpr std::array<Facts, 7> table{{
    {ActivitySection::messages, "messages", "Messages", "message", {0.24, 0.48, 0.78},
     "Questions, answers, and image context from your glasses.", true},
    {ActivitySection::speakers, "speakers", "Speakers", "waveform", {0.78, 0.34, 0.39},
     "See enrolled voices, match quality, appearances, and meetings to review.", true},
    {ActivitySection::meetings, "meetings", "Meetings", "calendar", {0.82, 0.52, 0.22},
     "Browse saved calls by day, with transcript, summary, and copy.", true},
    {ActivitySection::memories, "memories", "Memories", "sparkles", {0.48, 0.36, 0.72},
     "Browse the durable context your Kiv can recall.", true},
    {ActivitySection::threads, "threads", "Threads", "point.3.connected.trianglepath.dotted", {0.22, 0.57, 0.39},
     "Follow work that develops across meetings and time.", true},
    {ActivitySection::sessions, "sessions", "Sessions", "terminal", {0.36, 0.36, 0.40},
     "Claude, Codex, and Cursor sessions on this computer.", false},
    {ActivitySection::tasks, "tasks", "Tasks", "checklist", {0.18, 0.45, 0.52},
     "Capture, schedule, and run the work sitting in tasks.md.", true},
}};

inline const Facts& facts(ActivitySection section) { return table[static_cast<std::size_t>(section)]; }

}  // namespace activity_section

// Every section in the order of the rail, the home cards and the panel's launcher.
inline constexpr std::array<ActivitySection, 7> allActivitySections{
    ActivitySection::messages, ActivitySection::speakers, ActivitySection::meetings, ActivitySection::memories,
    ActivitySection::threads,  ActivitySection::sessions, ActivitySection::tasks};

inline QString sectionRawValue(ActivitySection section) {
    return QString::fromLatin1(activity_section::facts(section).rawValue);
}
inline QString sectionTitle(ActivitySection section) { return QString::fromUtf8(activity_section::facts(section).title); }
inline QString sectionIcon(ActivitySection section) { return QString::fromLatin1(activity_section::facts(section).icon); }
inline ActivityTint sectionTint(ActivitySection section) { return activity_section::facts(section).tint; }
inline QString sectionSummary(ActivitySection section) { return QString::fromUtf8(activity_section::facts(section).summary); }
inline bool sectionShowsServerAnswers(ActivitySection section) { return activity_section::facts(section).serverAnswers; }

// The section whose raw value is exactly `raw` (case-sensitive, untrimmed); absent for any other text.
inline std::optional<ActivitySection> activitySectionFromRawValue(const QString& raw) {
    for (const activity_section::Facts& entry : activity_section::table)
        if (raw == QLatin1String(entry.rawValue)) return entry.section;
    return std::nullopt;
}
