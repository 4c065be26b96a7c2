// The corrections made in an open speaker review: each previewed by the server, kept as the
// pending correction of the meeting it was previewed on, and applied only to that meeting.
#include "controller/voices/speaker_corrections.h"

#include <QPointer>
#include <algorithm>
#include <utility>

#include "controller/voices/speaker_review_state.h"

namespace {

// The message nested under "result" wins over the top-level one, and the choice rests on presence,
// not on emptiness. Answers nullopt when neither place holds a string, so each caller supplies its
// own fallback.
std::optional<QString> correctionServerText(const JSONObject& details) {
    if (const JSONObject* result = details.value(QStringLiteral("result")).objectValue())
        if (std::optional<QString> text = result->value(QStringLiteral("message")).stringValue()) return text;
    return details.value(QStringLiteral("message")).stringValue();
}

// Gives back a reference into `details`, so `details` must outlive it. An answer without a
// "result" object yields the shared empty object, and lookups on it fall through to their defaults
// instead of needing a null check.
const JSONObject& correctionResult(const JSONObject& details) {
    static const JSONObject none;
    const JSONObject* result = details.value(QStringLiteral("result")).objectValue();
    return result ? *result : none;
}

// Same contract as correctionResult, one level further down: the reference points into `object`,
// or to a static empty object when the key is missing or holds something else.
const JSONObject& correctionMember(const JSONObject& object, const char* key) {
    static const JSONObject none;
    const JSONObject* member = object.value(QString::fromLatin1(key)).objectValue();
    return member ? *member : none;
}

// Compares whole names without regard to case, so "speaker 2" counts as known when the profile is
// "Speaker 2". previewRename uses it to foresee a new profile, finishAppliedCorrection to avoid
// listing one twice.
bool correctionNameKnown(const QList<VoiceProfileOption>& profiles, const QString& name) {
    return std::any_of(profiles.cbegin(), profiles.cend(), [&name](const VoiceProfileOption& profile) {
        return profile.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// The order of the tests decides the wording: a new profile first, then samples added, then a
// removal, then the plain rename for one meeting or for all. With `to` "Speaker 2" and `created`
// set, 1 enrolled gives "Speaker 2 added to voice profiles (1 sample)" and 3 gives "(3 samples)".
QString correctionAppliedNotice(const PendingCorrection& correction, bool created, qint64 enrolled,
                                const std::optional<QString>& skipped) {
    const QString& from = correction.from;
    const QString to = correction.to.value_or(QString());
    if (created && correction.to && !to.isEmpty())
        return to + QStringLiteral(" added to voice profiles (") + QString::number(enrolled) +
               (enrolled == 1 ? QStringLiteral(" sample)") : QStringLiteral(" samples)"));
    if (enrolled > 0 && correction.to)
        return from + QStringLiteral(" is now ") + to + QStringLiteral(" in this meeting · ") +
               QString::number(enrolled) + QStringLiteral(" samples added");
    // Reached by a removal because the two tests above both need a target name, which a removal
    // lacks.
    if (correction.isDeattribution()) return QStringLiteral("Removed ") + from + QStringLiteral(" from this meeting");
    if (correction.scope == CorrectionScope::thisMeeting) {
        QString notice = from + QStringLiteral(" is now ") + to + QStringLiteral(" in this meeting");
        // The reason for a skipped profile update is told only here: the rename itself went
        // through, but nothing was enrolled.
        if (skipped && !skipped->isEmpty()) notice += QStringLiteral(" · profile not updated (") + *skipped + ')';
        return notice;
    }
    return QStringLiteral("Saved — ") + from + QStringLiteral(" is now ") + to + QStringLiteral(" everywhere");
}

// Turns a completed call whose state is not a success into words. A missing route gets fixed text
// and ignores the server's message; other states prefer that message. Without one, state "refused"
// reads "The server did not apply that (refused).".
QString correctionNotAppliedText(const QString& state, const JSONObject& details) {
    if (state == QStringLiteral("route_missing"))
        return QStringLiteral("This needs ziradez-ezoduv 6.21.18 or newer — use Update Server.");
    const std::optional<QString> serverText = correctionServerText(details);
    if (state == QStringLiteral("pending_correction"))
        return serverText.value_or(QStringLiteral("An earlier correction on this meeting never finished."));
    return serverText.value_or(QStringLiteral("The server did not apply that (") + state + QStringLiteral(")."));
}

}  // namespace

// Unlike cancelCorrection, this also drops the voice being named, since that belongs to the review
// being left. runningCorrections_ is not touched: calls already sent still end themselves and
// bring the count down.
void SpeakerCorrections::reset() {
    review_.correctionScope.set(CorrectionScope::thisMeeting);
    review_.namingVoice.set(std::nullopt);
    review_.pendingCorrection.set(std::nullopt);
}

void SpeakerCorrections::cancelCorrection() {
    // A preview still running is not stopped: its answer becomes the card when it arrives.
    review_.pendingCorrection.set(std::nullopt);
    // The next correction starts from the narrow scope again, so a choice of every meeting does
    // not carry over from a cancelled card.
    review_.correctionScope.set(CorrectionScope::thisMeeting);
}

// Returns a copy, so the ids a caller takes from it stay the same if the open review is replaced
// while its call runs. With no review open, or one that is not mutable, it sets the read-only text
// as the error and the caller has nothing to do but return.
std::optional<SpeakerReview> SpeakerCorrections::editableReview() {
    const std::optional<SpeakerReview>& review = review_.openReview.get();
    if (!review || !review->isMutable) {
        inbox_.reviewError.set(SpeakerReviewState::readOnlyMeetingText);
        return std::nullopt;
    }
    return review;
}

// Corrections can overlap, so a count stands behind the flag. Two previews take it to 2; the first
// answer brings it to 1 and the flag stays true, the second brings it to 0 and clears it. Each
// begin needs exactly one endCorrection or endApply on every path.
void SpeakerCorrections::beginCorrection() {
    ++runningCorrections_;
    review_.mergeInFlight.set(true);
}

void SpeakerCorrections::endCorrection() {
    if (--runningCorrections_ == 0) review_.mergeInFlight.set(false);
}

// The end for a confirmed correction: it also clears applyingCorrection, which confirmCorrection
// sets right after beginCorrection. Previews and confirmVoice never set that, so they use
// endCorrection alone.
void SpeakerCorrections::endApply() {
    review_.applyingCorrection.set(std::nullopt);
    endCorrection();
}

// Only sends the call and records it in calls_. The caller must already have called
// beginCorrection, and its completion is responsible for the matching end.
void SpeakerCorrections::runCorrection(const QStringList& arguments,
                                       std::function<void(const HelperResult&)> completion) {
    HelperRequest request(arguments, std::nullopt);
    calls_.add(services_.helper.run(request, &review_, std::move(completion)));
}

void SpeakerCorrections::previewRename(const QString& from, const QString& to, CorrectionScope scope,
                                       bool isNameAssignment) {
    // This test respects case, unlike correctionNameKnown, so changing "speaker 2" to "Speaker 2"
    // still goes to the server. An unchanged name returns quietly, with no error and no call.
    if (from == to) return;
    const std::optional<SpeakerReview> review = editableReview();
    if (!review) return;
    // Judged against the profiles loaded at this moment and carried into the card; it is not
    // worked out again when the answer arrives.
    const bool createsProfile = !correctionNameKnown(voices_.voiceProfiles(), to);
    const QString sessionId = review->sessionId;
    const QString recordId = review->recordId;
    beginCorrection();
    // Without --confirm these commands are the dry run; confirmCorrection builds the same ones
    // with it added. The rename in one meeting names the session and record, while the fold across
    // meetings carries only the two names.
    const QStringList arguments =
        scope == CorrectionScope::thisMeeting
            ? QStringList{QStringLiteral("meeting-relabel"), QStringLiteral("--session"), sessionId,
                          QStringLiteral("--record-id"), recordId, QStringLiteral("--from"), from,
                          QStringLiteral("--to"), to}
            : QStringList{QStringLiteral("voice-merge"), QStringLiteral("--into"), to, QStringLiteral("--from"), from};
    // The outer lambda copies its values because it runs after this method has returned. The inner
    // one may capture by reference, since settleCorrectionPreview calls it before returning.
    runCorrection(arguments, [=, this](const HelperResult& result) {
        settleCorrectionPreview(
            result, sessionId, recordId,
            [&](const HelperResponse& response) {
                return correction(from, to, scope, response, isNameAssignment, createsProfile);
            },
            QStringLiteral("Could not check that name: "));
    });
}

void SpeakerCorrections::settleCorrectionPreview(const HelperResult& result, const QString& sessionId,
                                                 const QString& recordId,
                                                 const std::function<PendingCorrection(const HelperResponse&)>& pending,
                                                 const QString& failure) {
    // A preview of a meeting that is no longer open would put its card under another one.
    if (review_.stillOpen(sessionId)) {
        if (result.succeeded()) {
            // The static correction() knows only the names and the answer, so the ids are filled
            // in here. confirmCorrection later reads them from the card, not from whichever review
            // is open by then.
            PendingCorrection made = pending(result.response());
            made.sessionId = sessionId;
            made.recordId = recordId;
            review_.pendingCorrection.set(std::move(made));
            // Cleared on success only: after a failed check the voice being named stays as it was,
            // so another name can be tried.
            review_.namingVoice.set(std::nullopt);
            inbox_.reviewError.set(std::nullopt);
        } else {
            inbox_.reviewError.set(failure + result.error().errorDescription());
            review_.pendingCorrection.set(std::nullopt);
        }
    }
    // Runs even when the meeting is no longer open; otherwise the count would never return to 0
    // and mergeInFlight would stay true.
    endCorrection();
}

// Follows the path of previewRename with no target name. That absence is what later steers the
// wording and keeps `*to` from being read.
void SpeakerCorrections::previewDeattribution(const QString& from) {
    const std::optional<SpeakerReview> review = editableReview();
    if (!review) return;
    const QString sessionId = review->sessionId;
    const QString recordId = review->recordId;
    beginCorrection();
    runCorrection({QStringLiteral("meeting-deattribute"), QStringLiteral("--session"), sessionId,
                   QStringLiteral("--record-id"), recordId, QStringLiteral("--from"), from},
                  [=, this](const HelperResult& result) {
                      settleCorrectionPreview(
                          result, sessionId, recordId,
                          [&](const HelperResponse& response) {
                              return correction(from, std::nullopt, CorrectionScope::thisMeeting, response, false,
                                                false);
                          },
                          QStringLiteral("Could not check that: "));
                  });
}

// Sends the change straight away, with no dry run and no pending correction, so the outcome shows
// only as an error or as the reloaded review.
void SpeakerCorrections::confirmVoice(const QString& label) {
    const std::optional<SpeakerReview> review = editableReview();
    if (!review) return;
    const QString sessionId = review->sessionId;
    beginCorrection();
    runCorrection({QStringLiteral("meeting-confirm"), QStringLiteral("--session"), sessionId,
                   QStringLiteral("--record-id"), review->recordId, QStringLiteral("--label"), label},
                  [=, this](const HelperResult& result) {
                      if (!result.succeeded()) {
                          if (review_.stillOpen(sessionId))
                              inbox_.reviewError.set(QStringLiteral("Could not confirm that name: ") +
                                                     result.error().errorDescription());
                          return endCorrection();
                      }
                      if (review_.stillOpen(sessionId)) inbox_.reviewError.set(std::nullopt);
                      // The correction ends only after the review and the voice directory have
                      // been reloaded, so mergeInFlight stays true until then.
                      reloadAfterChange(sessionId, [this] { endCorrection(); });
                  });
}

// Second half of the preview: rebuilds the command from the card, adds --confirm and sends it. A
// refused card without `force` is merely dismissed. An error of the call clears the card, an
// answer that is not a success leaves it in place with an error, and a success goes on to
// finishAppliedCorrection.
void SpeakerCorrections::confirmCorrection(const PendingCorrection& pending, bool force) {
    if (pending.refused && !force) {
        review_.pendingCorrection.set(std::nullopt);
        return;
    }
    // A correction belongs to the meeting it was previewed on: once another review is open it
    // is dropped unsent rather than applied to the meeting now shown.
    if (review_.lastReviewSession->has_value() && !review_.stillOpen(pending.sessionId)) {
        // Clears the card only if it is still this one; a card since made for the other meeting
        // must survive.
        if (review_.pendingCorrection.get() == pending) review_.pendingCorrection.set(std::nullopt);
        return;
    }
    if (!editableReview()) return;
    QStringList arguments;
    // Removals are tested first because the two other branches dereference `pending.to`, which a
    // removal does not have.
    if (pending.isDeattribution())
        arguments = {QStringLiteral("meeting-deattribute"), QStringLiteral("--session"), pending.sessionId,
                     QStringLiteral("--record-id"), pending.recordId, QStringLiteral("--from"), pending.from,
                     QStringLiteral("--confirm")};
    else if (pending.scope == CorrectionScope::thisMeeting)
        arguments = {QStringLiteral("meeting-relabel"), QStringLiteral("--session"), pending.sessionId,
                     QStringLiteral("--record-id"), pending.recordId, QStringLiteral("--from"), pending.from,
                     QStringLiteral("--to"), *pending.to, QStringLiteral("--confirm")};
    else
        arguments = {QStringLiteral("voice-merge"), QStringLiteral("--into"), *pending.to, QStringLiteral("--from"),
                     pending.from, QStringLiteral("--confirm")};
    if (force) arguments.append(QStringLiteral("--force"));
    beginCorrection();
    review_.applyingCorrection.set(pending);
    runCorrection(arguments, [=, this](const HelperResult& result) {
        const QString& sessionId = pending.sessionId;
        if (!result.succeeded()) {
            if (review_.stillOpen(sessionId)) {
                inbox_.reviewError.set(result.error().errorDescription());
                review_.pendingCorrection.set(std::nullopt);
            }
            return endApply();
        }
        const JSONObject& details = result.response().details;
        // An answer without a state becomes the empty string and so counts as not applied.
        const QString state = details.value(QStringLiteral("state")).stringValue().value_or(QString());
        // The meeting commands answer "applied"; the merge answers "applied" or "merged".
        if (state == QStringLiteral("applied") || state == QStringLiteral("merged"))
            return finishAppliedCorrection(pending, result.response());
        if (review_.stillOpen(sessionId)) inbox_.reviewError.set(correctionNotAppliedText(state, details));
        endApply();
    });
}

// Tells the outcome, then reloads in order: the voice profiles, the review if its meeting is still
// open, and the voice directory. endApply comes last, so the correction counts as being applied
// until the lists are fresh.
void SpeakerCorrections::finishAppliedCorrection(const PendingCorrection& pending, const HelperResponse& response) {
    const JSONObject& enrolment = correctionMember(correctionResult(response.details), "enrolment");
    const bool created = enrolment.value(QStringLiteral("created")).boolValue().value_or(false);
    const qint64 enrolled = enrolment.value(QStringLiteral("enrolled")).intValue().value_or(0);
    const std::optional<QString> skipped = enrolment.value(QStringLiteral("skipped")).stringValue();
    // Set whichever meeting is open, because the change did happen; only the card and the scope
    // below belong to the open review.
    core_.notice.set(correctionAppliedNotice(pending, created, enrolled, skipped));
    if (review_.stillOpen(pending.sessionId)) {
        review_.pendingCorrection.set(std::nullopt);
        review_.correctionScope.set(CorrectionScope::thisMeeting);
    }
    // The review state owns this object, so once `alive` is null `this` is gone too. Each callback
    // tests it before touching a member.
    QPointer<SpeakerReviewState> alive(&review_);
    voices_.loadVoiceProfiles([this, alive, pending, created, enrolled]() {
        if (!alive) return;
        // The reloaded list may not name the new profile yet. If it is missing, it is added by
        // hand with the sample count just reported, for example "Speaker 2" with 3.
        if (created && pending.to && !correctionNameKnown(voices_.voiceProfiles(), *pending.to))
            voices_.appendVoiceProfile(VoiceProfileOption{*pending.to, enrolled});
        reloadAfterChange(pending.sessionId, [this, alive] {
            if (alive) endApply();
        });
    });
}

// `done` runs after the directory has loaded, whether or not the review was fetched first. If the
// review state is gone by then, `done` is dropped, as it would act on an object that no longer
// exists.
void SpeakerCorrections::reloadAfterChange(const QString& sessionId, std::function<void()> done) {
    QPointer<SpeakerReviewState> alive(&review_);
    auto refreshDirectory = [this, alive, done = std::move(done)]() {
        if (alive) voices_.loadVoiceDirectory(true, done);
    };
    // The fetch resets the open review's loading and error state, so it runs only for the
    // meeting still open; the reloads of another meeting's review happen when it is opened.
    if (review_.stillOpen(sessionId))
        refetchReview(sessionId, refreshDirectory);
    else
        refreshDirectory();
}

// Builds the card from a preview's answer, without the session and record ids, which
// settleCorrectionPreview adds. Missing fields fall back to false, 0 or empty, so a sparse answer
// still gives a usable card. A state that is neither declined nor pending counts as an ordinary
// preview.
PendingCorrection SpeakerCorrections::correction(const QString& from, const std::optional<QString>& to,
                                                 CorrectionScope scope, const HelperResponse& response,
                                                 bool isNameAssignment, bool createsProfile) {
    const JSONObject& details = response.details;
    const QString state = details.value(QStringLiteral("state")).stringValue().value_or(QString());
    const JSONObject& result = correctionResult(details);
    const bool declined = state == QStringLiteral("refused") || state == QStringLiteral("declined");
    const bool pendingOnServer = state == QStringLiteral("pending_correction");
    const QString serverText = correctionServerText(details).value_or(QString());

    PendingCorrection built;
    built.from = from;
    built.to = to;
    built.scope = scope;
    // The order matters: an unfinished earlier correction uses fixed text even if the server sent
    // its own, a refusal prefers the server's words, and only then come the sentences built here.
    // Folding "Speaker 2" into "Speaker 5" with no server text starts "Folds Speaker 2 into
    // Speaker 5 across every meeting."
    if (pendingOnServer)
        built.message = QStringLiteral(
            "An earlier correction on this meeting never finished, so its files may be part-written. Re-open it "
            "before trying again.");
    else if (declined)
        built.message =
            serverText.isEmpty() ? QStringLiteral("The server declined this, so nothing was applied.") : serverText;
    else if (!serverText.isEmpty())
        built.message = serverText;
    else if (to && scope == CorrectionScope::thisMeeting)
        built.message = QStringLiteral("Renames ") + from + QStringLiteral(" to ") + *to +
                        QStringLiteral(" in this meeting only.");
    else if (to)
        built.message = QStringLiteral("Folds ") + from + QStringLiteral(" into ") + *to +
                        QStringLiteral(" across every meeting. This cannot be undone here.");
    else
        built.message = QStringLiteral("Removes ") + from + QStringLiteral(" from this meeting.");
    built.surfaces = CorrectionSurfaces::decode(result.value(QStringLiteral("surfaces")));
    // The similarity object is keyed by speaker name, so the value is looked up under the name
    // being replaced, not the new one.
    built.similarity = correctionMember(result, "similarity").value(from).doubleValue();
    // Both cases make confirmCorrection dismiss the card unless it is forced, but only the
    // unfinished earlier correction is marked as one that can be forced.
    built.refused = declined || pendingOnServer;
    built.forceable = pendingOnServer;
    built.proseStale = result.value(QStringLiteral("proseStale")).boolValue().value_or(false);
    const JSONObject& training = correctionMember(result, "training");
    built.wouldRetract = training.value(QStringLiteral("wouldRetract")).intValue().value_or(0);
    built.untraceable = training.value(QStringLiteral("untraceable")).intValue().value_or(0);
    built.isNameAssignment = isNameAssignment;
    built.createsProfile = createsProfile;
    return built;
}
