#pragma once
// What the Speakers section's frame shows around its three lists: the Refresh button's title and
// enabled state, the header's detail line per subview and the held samples' line. Plain values in,
// texts out, so that the section's widgets only lay them out.

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

#include "activity/activity_tabs.h"
#include "models/voices/voice_directory_person.h"

// "Refresh" unless the meetings list knows of new recordings.
QString speakerRefreshTitle(SpeakerSubview subview, bool meetingsRefreshNeeded, qint64 pendingNewMeetingCount);

// The loaders each subview's Refresh waits for.
struct SpeakerLoadingFacts {
    bool meetingsLoading = false;
    bool extAudioLoading = false;
    bool voiceDirectoryLoading = false;
};
// Disabled exactly while the shown subview's loader runs.
bool speakerRefreshDisabled(SpeakerSubview subview, const SpeakerLoadingFacts& loading);

// The counts the meetings line reads, over every loaded meeting whatever the filter hides.
struct SpeakerMeetingCounts {
    qint64 meetings = 0;
    qint64 needNames = 0;
    qint64 reviewed = 0;
    qint64 fresh = 0;
};
QString speakerMeetingsDetail(const SpeakerMeetingCounts& counts);
// The directory's line: counts grouped in the locale, except where the server lacks history.
QString speakerVoicesDetail(const QList<VoiceDirectoryPerson>& directory, std::optional<bool> routeAvailable,
                            const QLocale& locale = QLocale());

// What the held-voice answers say so far; an absent state means no answer has come yet.
struct HeldSamplesFacts {
    std::optional<QString> heldGroupsState;
    bool extAudioLoadFailed = false;
    bool heldGroupsUsable = false;
    qint64 heldGroups = 0;
    qint64 heldLoose = 0;
    qint64 extAudioSessions = 0;
};
QString heldSamplesDetail(const HeldSamplesFacts& facts, const QLocale& locale = QLocale());
