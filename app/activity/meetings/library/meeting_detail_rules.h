#pragma once
// What the meeting detail pane shows, decided from the open row, its fetched detail and the model's
// flags as plain values: the header, the one content state, the text blocks, the action bar and the
// copy note. The pane only draws these.

#include <QList>
#include <QString>
#include <optional>

#include "models/time/clock_style.h"
#include "models/meetings/library_meeting.h"
#include "models/meetings/library_meeting_detail.h"
#include "models/voices/speaker_list_memory.h"

struct MeetingDetailFacts {
    std::optional<LibraryMeeting> row;
    std::optional<LibraryMeetingDetail> detail;
    bool loading = false;
    std::optional<QString> error;
    bool canReveal = false;
    std::optional<QString> copyNote;
    ClockStyle clock = ClockStyle::twelveHour;
    // The speaker review's view of the open row's session.
    bool inboxNew = false;
    std::optional<MeetingVoiceTag> voiceTag;
};

// One captioned block of the meeting's text; the value renders as markdown.
struct MeetingDetailBlock {
    QString caption;  // upper-cased
    QString value;
    bool operator==(const MeetingDetailBlock&) const = default;
};

struct MeetingDetailActionBar {
    bool copySummaryEnabled = false;
    bool copyTranscriptEnabled = false;
    bool showsReveal = false;
    bool showsVoiceReview = false;
    // The review button's NEW badge and featured tone.
    bool voiceReviewNew = false;
    std::optional<MeetingVoiceTag> voiceTag;
    bool operator==(const MeetingDetailActionBar&) const = default;
};

struct MeetingDetailLook {
    // A detail wins over loading, loading over an error.
    enum class Content { loading, error, detail, nothing };

    bool showsHeader = false;
    QString title;
    QString subtitle;
    // Merged, split and imported records carry the merged-record actions under the subtitle.
    bool showsMergedRecordActions = false;

    Content content = Content::nothing;
    QString errorText;
    bool showsRetry = false;

    // A transcript that reads as a document is shown alone, without its leading "# " title.
    std::optional<QString> document;
    QList<MeetingDetailBlock> blocks;
    bool showsEmptyNote = false;

    MeetingDetailActionBar actions;
    std::optional<QString> copyNote;
    // The copy key runs "Copy as context" only while the action bar is on screen.
    bool copyShortcutActive = false;
};

MeetingDetailLook meetingDetailLook(const MeetingDetailFacts& facts);

// A stored transcript holds one turn per line ("Ada: …" then "Grace: …"), but markdown joins the
// lines of a paragraph into one: each break between two lines of text becomes a paragraph break.
// Fenced code and table rows keep their lines as written.
QString meetingTranscriptMarkdown(const QString& transcript);

inline const QString meetingDetailLoadingCaption = QStringLiteral("Loading meeting…");
inline const QString meetingDetailEmptyNote = QStringLiteral("This record has no summary or transcript stored.");
inline const QString meetingDetailRevealTitle = QStringLiteral("Reveal in File Manager");
