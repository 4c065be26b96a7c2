/*
 * Filters a voice directory by search text and sorts the matches by the chosen order. Each match
 * is first wrapped with its name's collation key and its confidence rank, so the sort compares
 * ready values. The comparison tries the keys of the chosen order and falls back to the name on a
 * tie. The result is a new list; the directory is left untouched.
 */
#include "activity/speakers/visible_voices.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <vector>

namespace {

// The query must already be lower-cased, as visibleVoices does; only the names and source keys are
// folded here.
bool voiceMatches(const VoiceDirectoryPerson& person, const QString& query) {
    if (person.name.toLower().contains(query)) return true;
    for (auto source = person.sources.cbegin(); source != person.sources.cend(); ++source)
        if (source.key().toLower().contains(query)) return true;
    return false;
}

// One voice with its name's collation key, made once per list instead of once per comparison.
struct RankedVoice {
    // Points into the caller's directory, which has to stay unchanged while the ranked list is in
    // use.
    const VoiceDirectoryPerson* person;
    QCollatorSortKey nameKey;
    ConfidenceRank confidence;
};

// Negative when a comes first on the key, positive when b does, 0 when they tie.
template <typename T>
int voiceLargerFirst(const T& a, const T& b) {
    // For bool keys true counts as larger, so voices needing attention come before the others.
    return a == b ? 0 : (a > b ? -1 : 1);
}

// Returns at the first key that differs. A result of 0 passes the decision to the name, which is
// why the name order has no key of its own.
int voiceKeyOrder(const RankedVoice& left, const RankedVoice& right, VoiceDirectorySort sort) {
    const VoiceDirectoryPerson& a = *left.person;
    const VoiceDirectoryPerson& b = *right.person;
    switch (sort) {
    case VoiceDirectorySort::attention:
        if (int order = voiceLargerFirst(a.needsAttention(), b.needsAttention())) return order;
        if (int order = voiceLargerFirst(a.reviewMeetingCount, b.reviewMeetingCount)) return order;
        return voiceLargerFirst(a.meetingCount, b.meetingCount);
    case VoiceDirectorySort::recent:
        // An absent date is the empty string, so it comes after every date.
        return voiceLargerFirst(a.lastSeen.value_or(QString()), b.lastSeen.value_or(QString()));
    case VoiceDirectorySort::meetings: return voiceLargerFirst(a.meetingCount, b.meetingCount);
    case VoiceDirectorySort::samples: return voiceLargerFirst(a.embeddings, b.embeddings);
    case VoiceDirectorySort::confidence:
        // Lower tiers come first, and within a tier the lowest share leads: 0.4 is listed before
        // 0.9. Voices never scored have no share to compare and form the last tier.
        if (left.confidence.tier != right.confidence.tier) return left.confidence.tier < right.confidence.tier ? -1 : 1;
        if (left.confidence.share && right.confidence.share && *left.confidence.share != *right.confidence.share)
            return *left.confidence.share < *right.confidence.share ? -1 : 1;
        return voiceLargerFirst(a.observedMatchSegments, b.observedMatchSegments);
    case VoiceDirectorySort::name: return 0;
    }
    return 0;
}

}  // namespace

// The check for at least one segment also prevents a division by zero. Seven confident out of
// eight give 0.875.
std::optional<double> confidenceShare(const VoiceDirectoryPerson& person) {
    if (person.observedMatchSegments < 1) return std::nullopt;
    const double confident = double(person.reliabilityCounts.value(QStringLiteral("confident"), 0));
    return std::min(1.0, confident / double(person.observedMatchSegments));
}

// Nine scored segments give tier 1, ten give tier 0; no share leaves the default tier 2.
ConfidenceRank confidenceRank(const VoiceDirectoryPerson& person) {
    const std::optional<double> share = confidenceShare(person);
    if (!share) return {};
    return {person.observedMatchSegments < confidenceMinimumBasis ? 1 : 0, share};
}

QList<VoiceDirectoryPerson> visibleVoices(const QList<VoiceDirectoryPerson>& directory, const QString& search,
                                          VoiceDirectorySort sort) {
    const QString query = search.trimmed().toLower();
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<RankedVoice> ranked;
    ranked.reserve(size_t(directory.size()));
    for (const VoiceDirectoryPerson& person : directory)
        if (query.isEmpty() || voiceMatches(person, query))
            // Folded first: the C locale's collation ignores the case setting.
            ranked.push_back({&person, collator.sortKey(person.name.toCaseFolded()), confidenceRank(person)});
    // Stable, so voices equal on the chosen keys and on the name keep their directory order.
    std::stable_sort(ranked.begin(), ranked.end(), [sort](const RankedVoice& a, const RankedVoice& b) {
        if (int order = voiceKeyOrder(a, b, sort)) return order < 0;
        return a.nameKey.compare(b.nameKey) < 0;
    });
    QList<VoiceDirectoryPerson> visible;
    visible.reserve(qsizetype(ranked.size()));
    for (const RankedVoice& voice : ranked) visible.append(*voice.person);
    return visible;
}
