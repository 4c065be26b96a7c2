// The learning detail pane's decisions.
#include "activity/memories/learning/learning_detail_rules.h"

#include <QStringList>

namespace {

using LearningPiece = LearningDetailPiece;
using LearningSection = LearningDetailSection;

// Decides what the learning detail pane shows for an event, as an ordered list of sections made of
// typed pieces, with no widgets involved. learningDetailSections() sets the order: source excerpt,
// stored record, version, truncation note, expected effect, evidence. The record takes one of two
// forms, a single proposal section or a run of titled blocks with loose rows after them. The
// expected effect is present for every event; the other sections depend on the data.
const QString learningDetailSeparator = QStringLiteral(" \u00B7 ");

// Treats absent and empty alike; the presence test comes first so that an absent value is not
// dereferenced.
bool learningNonEmpty(const std::optional<QString>& value) { return value && !value->isEmpty(); }

LearningPiece learningText(const QString& text) { return {LearningPiece::Kind::text, {}, text}; }
LearningPiece learningLabelled(const QString& label, const QString& value) { return {LearningPiece::Kind::labelled, label, value}; }

// The section is returned with its title even if no piece was added. Text values come first, then
// the labelled rows.
LearningSection learningProposalSection(const LearningEventDetail& detail) {
    LearningSection proposal{QStringLiteral("Proposal"), {}};
    // A present but empty entry is the proposal's text: it does not fall back to the content.
    const std::optional<QString>& text = detail.entry ? detail.entry : detail.content;
    // With an empty entry and the content "Use tabs", neither is shown: the entry was chosen above
    // and is then dropped here as empty.
    if (learningNonEmpty(text)) proposal.pieces << learningText(*text);
    for (const QString& body : detail.bodies) proposal.pieces << learningText(body);
    if (learningNonEmpty(detail.task)) proposal.pieces << learningLabelled(QStringLiteral("Producing task"), *detail.task);
    if (learningNonEmpty(detail.layer)) proposal.pieces << learningLabelled(QStringLiteral("Layer"), *detail.layer);
    if (learningNonEmpty(detail.date)) proposal.pieces << learningLabelled(QStringLiteral("Date"), *detail.date);
    // Three cases: absent gives no row, true and false each give their own text. Testing the bare
    // optional asks whether it is present, not whether it is true.
    if (detail.future)
        proposal.pieces << learningLabelled(QStringLiteral("Timing"), *detail.future ? QStringLiteral("Dated after today")
                                                                                   : QStringLiteral("Dated on or before today"));
    // Presence alone decides, so a stored 0 reads "0 times".
    if (detail.loggedTimes)
        proposal.pieces << learningLabelled(QStringLiteral("Logged"), learningCount(*detail.loggedTimes, QStringLiteral("time")));
    return proposal;
}

// The form for events that are not task proposals: titled blocks first, then one untitled section
// that collects the bodies and the short labelled values.
QList<LearningSection> learningRecordSections(const LearningEventDetail& detail) {
    QList<LearningSection> sections;
    const auto titledBlock = [&sections](const char* title, const std::optional<QString>& value) {
        if (learningNonEmpty(value)) sections << LearningSection{QString::fromLatin1(title), {learningText(*value)}};
    };
    titledBlock("Before", detail.before);
    // An after value alone does not hold the content back: with just after and content set, both
    // "After" and "Record" appear.
    titledBlock("After", detail.after);
    titledBlock("Rule", detail.rule);
    // A before or rule value of any kind, empty too, is the record's own form.
    if (!detail.before && !detail.rule) titledBlock("Record", detail.content);
    LearningSection loose;
    for (const QString& body : detail.bodies) loose.pieces << learningText(body);
    if (learningNonEmpty(detail.status)) loose.pieces << learningLabelled(QStringLiteral("Status"), *detail.status);
    if (learningNonEmpty(detail.kind)) loose.pieces << learningLabelled(QStringLiteral("Kind"), *detail.kind);
    if (learningNonEmpty(detail.memoryType))
        loose.pieces << learningLabelled(QStringLiteral("Memory type"), *detail.memoryType);
    // An untitled section without pieces would show nothing, so it is left out.
    if (!loose.pieces.isEmpty()) sections << loose;
    return sections;
}

QString learningChecks(const LearningEvent& event) {
    // The event's own outcome wins over the record's status, and presence is what counts, so an
    // empty outcome still wins. The name "lint" with the outcome "passed" gives "lint · passed"; a
    // name without an outcome is not used.
    if (event.outcome) return event.outcomeName ? *event.outcomeName + learningDetailSeparator + *event.outcome : *event.outcome;
    if (event.detail && event.detail->status) return *event.detail->status;
    return QStringLiteral("No check recorded");
}

QString learningRepeatRate(const LearningEvent& event) {
    // Occurrences take precedence over logged times, and the threshold shows only beside them: 3
    // with a threshold of 5 gives "3 occurrences (threshold 5)". With just one logged time the row
    // reads "logged 1 time".
    if (event.detail && event.detail->occurrences) {
        QString text = learningCount(*event.detail->occurrences, QStringLiteral("occurrence"));
        if (event.detail->threshold) text += QStringLiteral(" (threshold %1)").arg(*event.detail->threshold);
        return text;
    }
    if (event.detail && event.detail->loggedTimes)
        return QStringLiteral("logged ") + learningCount(*event.detail->loggedTimes, QStringLiteral("time"));
    return QStringLiteral("No repeat data");
}

LearningSection learningExpectedEffect(const LearningEvent& event) {
    // The four rows are fixed; a missing value is put into words instead of dropping its row.
    return {QStringLiteral("Expected effect"),
            {learningLabelled(QStringLiteral("Applies to"), event.appliesTo.isEmpty() ? QStringLiteral("Scope not resolved")
                                                                                       : event.appliesTo.join(QStringLiteral(", "))),
             learningLabelled(QStringLiteral("Preview"), QStringLiteral("Preview not available until 3.5")),
             learningLabelled(QStringLiteral("Checks"), learningChecks(event)),
             learningLabelled(QStringLiteral("Repeat rate"), learningRepeatRate(event))}};
}

std::optional<LearningSection> learningEvidence(const LearningEvent& event) {
    // Provenance alone does not bring up the section; it takes a reference or a prior event.
    if (event.sourceRefs.isEmpty() && !event.priorEventID) return std::nullopt;
    constexpr qsizetype shownReferences = 6;
    LearningSection evidence{QStringLiteral("Evidence"), {}};
    // The min keeps first() within the list: 2 references give 2 lines, 9 give the first 6, with
    // no line for the other 3.
    for (const LearningSourceRef& ref : event.sourceRefs.first(std::min(shownReferences, event.sourceRefs.size()))) {
        QString line = ref.kind + learningDetailSeparator + ref.id;
        if (!ref.excerpt.isEmpty()) line += learningDetailSeparator + ref.excerpt;
        evidence.pieces << LearningPiece{LearningPiece::Kind::evidenceLine, {}, line};
    }
    if (event.priorEventID) evidence.pieces << learningLabelled(QStringLiteral("Prior event"), *event.priorEventID);
    evidence.pieces << learningLabelled(QStringLiteral("Provenance"),
                                        event.provenance.isEmpty() ? QStringLiteral("unknown") : event.provenance);
    return evidence;
}

}  // namespace

QString learningCount(qint64 count, const QString& noun) {
    // The plural is a bare "s", so a noun has to form it that way. 1 gives "1 time", 0 and 2 give
    // "0 times" and "2 times".
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QString learningKindLine(const LearningEvent& event) {
    return event.kindLabel() + learningDetailSeparator + event.rowSubtitle() + learningDetailSeparator + event.storeLabel();
}

QList<LearningDetailSection> learningDetailSections(const LearningEvent& event, bool canOpenSource) {
    QList<LearningSection> sections;
    // Only the first reference is looked at. If its excerpt is empty the section is dropped, and
    // the button with it, even when later references have excerpts.
    if (!event.sourceRefs.isEmpty() && !event.sourceRefs.first().excerpt.isEmpty()) {
        LearningSection source{QStringLiteral("Source"), {learningText(event.sourceRefs.first().excerpt)}};
        if (event.store == QLatin1String("bot_memory") && !event.lessonID.isEmpty() && canOpenSource)
            source.pieces << LearningPiece{LearningPiece::Kind::openSourceButton, {}, QStringLiteral("Open source record")};
        sections << source;
    }
    if (event.detail) {
        if (event.isTaskProposal()) sections << learningProposalSection(*event.detail);
        else sections << learningRecordSections(*event.detail);
    }
    // Having no title, this row and the truncation note are laid directly into the pane's outer
    // column.
    if (learningNonEmpty(event.targetVersion))
        sections << LearningSection{std::nullopt, {learningLabelled(QStringLiteral("Version"), *event.targetVersion)}};
    // An absent flag counts as not truncated.
    if (event.detail && event.detail->truncated.value_or(false))
        sections << LearningSection{std::nullopt,
                            {LearningPiece{LearningPiece::Kind::note, {},
                                   QStringLiteral("Record truncated to fit; the store holds more than shown here.")}}};
    // Added outside the detail checks, so an event whose record is absent still gets this section,
    // with fallback texts where the record would have supplied the values.
    sections << learningExpectedEffect(event);
    if (std::optional<LearningSection> evidence = learningEvidence(event)) sections << *evidence;
    return sections;
}
