#pragma once
// The tabs of three Activity sections and the orders of the voice directory: closed lists of plain
// values whose raw values are stable keys (a tab is named by its raw value wherever it is stored or
// passed along) and whose titles label the tab pickers and the sort menu.

#include <QString>
#include <array>
#include <optional>
#include <type_traits>

enum class MessagesSubview { recent, archive };
enum class MemoriesSubview { recentLearning, allMemories, toReview, knowledge };
enum class SpeakerSubview { meetings, samples, voices };
enum class VoiceDirectorySort { attention, recent, meetings, samples, confidence, name };

namespace activity_tabs {

template <typename Case>
struct TabFacts {
    Case value;
    const char* rawValue;
    const char* title;
};

inline constexpr std::array<TabFacts<MessagesSubview>, 2> messages{{
    {MessagesSubview::recent, "recent", "Recent"},
    {MessagesSubview::archive, "archive", "Archive"},
}};
inline constexpr std::array<TabFacts<MemoriesSubview>, 4> memories{{
    {MemoriesSubview::recentLearning, "recentLearning", "Recent learning"},
    {MemoriesSubview::allMemories, "allMemories", "All memories"},
    {MemoriesSubview::toReview, "toReview", "To review"},
    {MemoriesSubview::knowledge, "knowledge", "Knowledge"},
}};
inline constexpr std::array<TabFacts<SpeakerSubview>, 3> speakers{{
    {SpeakerSubview::meetings, "meetings", "Meetings to review"},
    {SpeakerSubview::samples, "samples", "Samples to review"},
    {SpeakerSubview::voices, "voices", "Voices"},
}};
inline constexpr std::array<TabFacts<VoiceDirectorySort>, 6> voiceSorts{{
    {VoiceDirectorySort::attention, "attention", "Needs attention"},
    {VoiceDirectorySort::recent, "recent", "Recently heard"},
    {VoiceDirectorySort::meetings, "meetings", "Most meetings"},
    {VoiceDirectorySort::samples, "samples", "Most samples"},
    {VoiceDirectorySort::confidence, "confidence", "Lowest confidence"},
    {VoiceDirectorySort::name, "name", "Name"},
}};

template <typename Case>
constexpr const auto& tableOf() {
    if constexpr (std::is_same_v<Case, MessagesSubview>) return messages;
    else if constexpr (std::is_same_v<Case, MemoriesSubview>) return memories;
    else if constexpr (std::is_same_v<Case, SpeakerSubview>) return speakers;
    else return voiceSorts;
}

}  // namespace activity_tabs

// Every case of a tab list, in its fixed order.
template <typename Case>
constexpr auto allTabCases() {
    constexpr const auto& table = activity_tabs::tableOf<Case>();
    std::array<Case, table.size()> cases{};
    for (std::size_t index = 0; index < table.size(); ++index) cases[index] = table[index].value;
    return cases;
}

template <typename Case>
QString tabRawValue(Case value) {
    return QString::fromLatin1(activity_tabs::tableOf<Case>()[static_cast<std::size_t>(value)].rawValue);
}
template <typename Case>
QString tabTitle(Case value) {
    return QString::fromUtf8(activity_tabs::tableOf<Case>()[static_cast<std::size_t>(value)].title);
}
// The case whose raw value is exactly `raw` (case-sensitive, untrimmed); absent for any other text.
template <typename Case>
std::optional<Case> tabFromRawValue(const QString& raw) {
    for (const auto& entry : activity_tabs::tableOf<Case>())
        if (raw == QLatin1String(entry.rawValue)) return entry.value;
    return std::nullopt;
}

// The Speakers section header's title while the tab is shown: the directory tab reads fuller there
// than in the tab picker.
inline QString speakerHeaderTitle(SpeakerSubview tab) {
    return tab == SpeakerSubview::voices ? QStringLiteral("Voice directory") : tabTitle(tab);
}
