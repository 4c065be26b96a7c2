#pragma once
// Held voices: the audio of meeting speakers the server could not match, its groups of alike
// samples, naming them (a preview whose receipt expires, then an explicit apply that quotes the
// preview's hash), resuming and undoing naming batches, and discarding held samples. Every read and
// change is one helper subcommand with no time limit of its own (the helper bounds each server
// request). The loaders never overlap themselves: a load asked for while one runs is queued and
// runs once more afterwards. The actions share one busy flag and one outcome text; each refuses to
// start while another runs. Playback goes through the voice state's one player. Main thread only.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"
#include "controller/voices/voice_state.h"
#include "models/voices/held_naming_receipt.h"
#include "models/voices/held_voice_models.h"

class HeldVoiceState final : public ModelState {
public:
    // The most samples one discard call sends.
    static constexpr qsizetype heldDiscardBatchSize = 200;

    static inline const QString extAudioRouteAbsentText =
        QStringLiteral("Update the Kiv server to add a voice from here.");
    static inline const QString nothingHeldText = QStringLiteral(
        "No unrecognized audio is being held. Record a meeting first, then come back within 72 hours.");
    static inline const QString namingUnavailableText =
        QStringLiteral("Update the Kiv server to 6.46.0 or newer to preview and apply meeting labels.");
    static inline const QString nameTooShortText = QStringLiteral("A name needs at least two characters.");
    static inline const QString previewExpiredText = QStringLiteral("The preview expired. Preview this naming again.");
    static inline const QString namingMatchVoice = QStringLiteral("held-naming-preview");
    static inline const QString namingMatchMissingText = QStringLiteral("Audio expired, vectors only.");

    HeldVoiceState(const ControllerServices& services, VoiceState& voices, QObject* parent = nullptr);
    ~HeldVoiceState() override;

    // Held audio: the sessions whose unrecognised audio the server holds.
    Published<QList<ExtAudioSession>> extAudioSessions{*this, {}};
    // True until the held-groups load this load starts has finished too.
    Published<bool> extAudioLoading{*this, false};
    Published<bool> extAudioLoadFailed{*this, false};
    // The update request, the notice that nothing is held, or the failure text.
    Published<std::optional<QString>> extAudioError{*this, std::nullopt};

    // Held groups.
    Published<QList<HeldVoiceGroup>> heldGroups{*this, {}};
    Published<QList<HeldSampleRef>> heldLoose{*this, {}};
    // Absent until the first held-groups load ends; then the answer's state or "error".
    Published<std::optional<QString>> heldGroupsState{*this, std::nullopt};
    Published<qint64> heldGroupsPending{*this, 0};
    Published<bool> heldGroupsLoading{*this, false};
    Published<std::optional<QString>> heldGroupsError{*this, std::nullopt};
    // The key of the group or loose-sample row whose naming field is open; the rows set and clear it.
    Published<std::optional<QString>> namingHeldGroup{*this, std::nullopt};
    Published<qint64> heldGroupsSamples{*this, 0};
    Published<qint64> heldGroupsEmbedded{*this, 0};
    Published<qint64> heldGroupsUnusable{*this, 0};
    // Without the speaker model held voices can be listened to and discarded but not named.
    Published<bool> heldGroupsSpeakerModel{*this, true};

    // Naming.
    Published<bool> heldNamingAvailable{*this, false};
    Published<std::optional<HeldNamingReceipt>> heldNamingPreview{*this, std::nullopt};
    // The last apply, resume or undo receipt; once set only ever replaced.
    Published<std::optional<HeldNamingReceipt>> heldNamingResult{*this, std::nullopt};
    Published<QList<HeldNamingBatch>> heldNamingBatches{*this, {}};
    Published<std::optional<QString>> heldNamingHistoryError{*this, std::nullopt};
    // The review sheet's two acknowledgements, which it writes; sent as "--owner-ack" and "--listened".
    Published<bool> heldNamingOwnerAck{*this, false};
    Published<bool> heldNamingListened{*this, false};
    Published<bool> heldNamingShowReview{*this, false};
    // Grows by one whenever held samples left the server's hold through this app.
    Published<qint64> heldGroupsGeneration{*this, 0};

    // Shared by every naming and discard command.
    Published<bool> addVoiceBusy{*this, false};
    Published<std::optional<QString>> addVoiceResult{*this, std::nullopt};

    // Each loader calls done once its load and everything it chains (a queued re-run included)
    // has ended; a request queued behind a running load calls done at once.
    // The held audio, then always the held groups.
    void loadExtAudio(std::function<void()> done = {});
    // The groups and loose samples, then the naming history when the server offers naming.
    void loadHeldGroups(std::function<void()> done = {});
    // Not queued: overlapping loads both run and the last answer decides.
    void loadHeldNamingBatches(std::function<void()> done = {});

    // Asks for a naming preview of the samples under the typed name.
    void nameHeld(const QList<HeldSampleRef>& samples, const QString& name, std::function<void()> done = {});
    // The current preview may be applied now, with the acknowledgements given so far.
    bool heldNamingCanApply() const;
    void applyHeldNaming(std::function<void()> done = {});
    // Nothing while a command runs.
    void cancelHeldNamingPreview();
    void resumeHeldNaming(const HeldNamingBatch& batch, std::function<void()> done = {});
    // The identifier is the undo handle the caller holds for the batch.
    void undoHeldNaming(const QString& batchId, std::function<void()> done = {});
    void playHeldNamingMatch(const HeldNamingPlayback& playback);

    // Discards the samples in calls of at most heldDiscardBatchSize, stopping at the first failure.
    void discardHeld(const QList<HeldSampleRef>& samples, std::function<void()> done = {});
    // "held:", the session, "#" and the chunk: the same key for a grouped sample and a session's chunk.
    static QString heldSampleKey(const QString& sessionId, qint64 chunkIndex) {
        return VoiceState::heldSampleKey(sessionId, chunkIndex);
    }
    static QString heldGroupSampleKey(const HeldSampleRef& sample) {
        return heldSampleKey(sample.sessionId, sample.chunkIndex);
    }
    // The voice label is the listen control's own, so that only it shows the playback note.
    void playHeldGroupSample(const HeldSampleRef& sample, const QString& voice);

private:
    void runHeld(const QStringList& arguments, HelperCompletionHandler completion);
    void applyExtAudio(const HelperResult& result);
    void applyHeldGroups(const HelperResult& result, std::function<void()> next);
    void finishHeldGroupsLoad(std::function<void()> done);
    void applyPreviewReply(const HelperResult& result);
    void applyApplyReply(const HelperResult& result, std::function<void()> done);
    void applyUndoReply(const HelperResult& result, std::function<void()> done);
    void discardBatchFrom(const QList<HeldSampleRef>& samples, qsizetype position, qint64 removed,
                          std::function<void()> done);
    void finishDiscard(qint64 removed, std::function<void()> done);
    void endBusy(const std::function<void()>& done);

    const ControllerServices& services_;
    VoiceState& voices_;
    // The samples of the naming being previewed; the apply sends exactly these.
    QList<HeldSampleRef> heldNamingMembers_;
    bool heldGroupsReloadRequested_ = false;
    bool extAudioReloadRequested_ = false;
    HelperCallGroup calls_;
};
