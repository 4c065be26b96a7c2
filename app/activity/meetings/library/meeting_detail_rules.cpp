/*
 * Turns the facts about an open meeting into the finished look that the pane draws, without
 * touching widgets or the model. meetingDetailLook fills the header from the row, picks one
 * content state and, for a fetched detail, adds the text, the action bar and the copy note. The
 * text comes either as one whole document or as captioned blocks, whose transcript is first
 * rewritten so that each turn keeps its own paragraph.
 */
#include "activity/meetings/library/meeting_detail_rules.h"

#include "activity/meetings/merge/merged_record_rules.h"
#include "design/markdown/kiv_markdown_parser.h"

namespace {

MeetingDetailBlock meetingDetailBlock(const QString& caption, const QString& value) {
    return {caption.toUpper(), value};
}

// A document transcript replaces all blocks, so attendees and summary are not shown beside it.
// Otherwise empty parts are skipped.
void fillMeetingDetailText(MeetingDetailLook& look, const LibraryMeetingDetail& detail) {
    if (KivMarkdownParser::looksLikeDocument(detail.transcript)) {
        look.document = detail.transcript;
    } else {
        if (!detail.attendees.isEmpty())
            look.blocks.append(meetingDetailBlock(QStringLiteral("Attendees"), detail.attendees.join(QStringLiteral(", "))));
        if (!detail.summary.isEmpty()) look.blocks.append(meetingDetailBlock(QStringLiteral("Summary"), detail.summary));
        if (!detail.transcript.isEmpty())
            look.blocks.append(meetingDetailBlock(QStringLiteral("Transcript"), meetingTranscriptMarkdown(detail.transcript)));
    }
    // Attendees are ignored here, so a record holding only names shows them together with the
    // note.
    look.showsEmptyNote = detail.summary.isEmpty() && detail.transcript.isEmpty();
}

}  // namespace

QString meetingTranscriptMarkdown(const QString& transcript) {
    QStringList lines = transcript.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    QStringList kept;
    bool inFence = false;
    bool previousJoins = false;
    // "Ada: hi" followed by "Grace: yo" comes out with an empty line between them, because both
    // lines join. A blank line doesn't join, so existing paragraph breaks aren't doubled.
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        const bool fence = trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1String("~~~"));
        // Fences, the lines inside them and table rows keep their line breaks as written.
        const bool joins = !trimmed.isEmpty() && !inFence && !fence && !trimmed.startsWith(QLatin1Char('|'));
        if (joins && previousJoins) kept << QString();
        kept << line;
        previousJoins = joins;
        // Flipped after the fence line itself is handled. A fence that is never closed leaves the
        // rest of the text as written.
        if (fence) inFence = !inFence;
    }
    return kept.join(QLatin1Char('\n'));
}

MeetingDetailLook meetingDetailLook(const MeetingDetailFacts& facts) {
    MeetingDetailLook look;
    if (facts.row) {
        look.showsHeader = true;
        look.title = facts.row->title;
        look.subtitle = facts.row->subtitle(facts.clock);
        look.showsMergedRecordActions = mergedRecordCardShown(*facts.row);
    }
    if (facts.detail) {
        look.content = MeetingDetailLook::Content::detail;
    } else if (facts.loading) {
        look.content = MeetingDetailLook::Content::loading;
    } else if (facts.error) {
        look.content = MeetingDetailLook::Content::error;
        look.errorText = *facts.error;
        // Retry opens the row again, so without a row it isn't offered.
        look.showsRetry = facts.row.has_value();
    }
    // Leaving here keeps the actions, copy note and shortcut at their defaults, so changes to them
    // cause no redraw in other states.
    if (look.content != MeetingDetailLook::Content::detail) return look;

    fillMeetingDetailText(look, *facts.detail);
    MeetingDetailActionBar& bar = look.actions;
    bar.copySummaryEnabled = !facts.detail->summary.isEmpty();
    bar.copyTranscriptEnabled = !facts.detail->transcript.isEmpty();
    bar.showsReveal = facts.canReveal;
    bar.showsVoiceReview = facts.row && facts.row->canReviewVoices();
    // The badge and tag are copied only when the review button is shown.
    if (bar.showsVoiceReview) {
        bar.voiceReviewNew = facts.inboxNew;
        bar.voiceTag = facts.voiceTag;
    }
    look.copyNote = facts.copyNote;
    look.copyShortcutActive = true;
    return look;
}
