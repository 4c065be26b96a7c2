// The texts and buttons of the control panel's dialogs.
#include "models/text/desktop_words.h"
#include "panel/dialogs/panel_dialogs.h"
#include "pet_sprites/pet_character_files.h"

namespace {

using Action = KivConfirmAction;

// Answers three questions for each dialog of the panel: whether its source is set, how to clear
// that source, and which texts and buttons it shows. A source is either a flag in the panel's
// state, found through flag(), or an optional value held by the model. Content is built afresh on
// each call from the current values, and its buttons keep references to the model and the state,
// which must therefore outlive them. The presenter asks isPresented first, then content while the
// source is set, and calls dismiss once the user has closed the dialog.
PanelDialogContent confirmation(QString title, QString message, QList<KivConfirmAction> actions) {
    return {std::move(title), std::move(message), std::move(actions)};
}

}  // namespace

PanelDialogs::PanelDialogs(ControllerModel& model, ControlPanelState& state) : model_(model), state_(state) {}

// The presenter makes a confirmation only for the dialogs in this list, so a new one must be added
// here to appear. Later entries cover earlier ones, which puts the error above everything else.
// The list is built once and lives until the program ends, so the returned reference stays valid.
const QList<PanelDialog>& PanelDialogs::confirmations() {
    static const QList<PanelDialog> order{
        PanelDialog::meetingsLibrary,
        PanelDialog::fenceRelease,
        PanelDialog::legacyRestart,
        PanelDialog::installManaged,
        PanelDialog::installAppUpdate,
        PanelDialog::guidedSetupTier,
        PanelDialog::clearStrandedVideoUploads,
        PanelDialog::resetMessageCount,
        PanelDialog::recoverAllOrphans,
        PanelDialog::saveAllStranded,
        PanelDialog::openPetsFigure,
        PanelDialog::bundledCharacter,
        PanelDialog::errorAlert,
    };
    return order;
}

// Gives null for the three dialogs whose source is a value in the model. isPresented and dismiss
// handle those three themselves and dereference the result for the rest without a check, so a new
// dialog needs either a flag here or its own case in both of them.
Published<bool>* PanelDialogs::flag(PanelDialog dialog) const {
    switch (dialog) {
        case PanelDialog::legacyRestart:
            return &state_.confirmLegacyRestart;
        case PanelDialog::installManaged:
            return &state_.confirmInstallManaged;
        case PanelDialog::installAppUpdate:
            return &state_.confirmInstallAppUpdate;
        case PanelDialog::guidedSetupTier:
            return &state_.showGuidedSetupTier;
        case PanelDialog::clearStrandedVideoUploads:
            return &state_.confirmClearStrandedVideoUploads;
        case PanelDialog::resetMessageCount:
            return &state_.confirmResetMessageCount;
        case PanelDialog::recoverAllOrphans:
            return &state_.confirmRecoverAllOrphans;
        case PanelDialog::saveAllStranded:
            return &state_.confirmSaveAllStranded;
        case PanelDialog::openPetsFigure:
            return &state_.confirmOpenPetsSprite;
        case PanelDialog::bundledCharacter:
            return &state_.confirmBundledCharacter;
        case PanelDialog::errorAlert:
        case PanelDialog::meetingsLibrary:
        case PanelDialog::fenceRelease:
            return nullptr;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new dialog is left out.
    return nullptr;
}

// For the three dialogs kept in the model, having a value is what being presented means: the same
// optional supplies the dialog's text or the fence to release, so no separate flag can disagree
// with it.
bool PanelDialogs::isPresented(PanelDialog dialog) const {
    switch (dialog) {
        case PanelDialog::errorAlert:
            return model_.core().error->has_value();
        case PanelDialog::meetingsLibrary:
            return model_.core().meetingLibraryGuidance->has_value();
        case PanelDialog::fenceRelease:
            return model_.fences().fencePendingRelease->has_value();
        default:
            return flag(dialog)->get();
    }
}

// The counterpart of isPresented: after it, the dialog's source should read as unset. It runs none
// of the dialog's button actions, so closing with Escape clears the request without carrying it
// out.
void PanelDialogs::dismiss(PanelDialog dialog) {
    switch (dialog) {
        case PanelDialog::errorAlert:
            model_.core().error.set(std::nullopt);
            return;
        case PanelDialog::meetingsLibrary:
            model_.core().meetingLibraryGuidance.set(std::nullopt);
            return;
        case PanelDialog::fenceRelease:
            // The fence's request is ended through FenceState, the same call the dialog's Cancel
            // button makes.
            model_.fences().cancelReleaseFence();
            return;
        default:
            flag(dialog)->set(false);
            return;
    }
}

QList<KivConfirmAction> PanelDialogs::fenceConfirmActions() const {
    // Copied when the content is built, and captured by value below. Release then acts on the
    // fence the dialog was opened for, even if the pending field has been cleared or changed by
    // the time the action runs; the presenter rebuilds the buttons when the pending fence differs.
    const std::optional<FenceRecord> pending = model_.fences().fencePendingRelease.get();
    FenceState& fences = model_.fences();
    return {
        Action::destructive(QStringLiteral("Release"),
                            [&fences, pending] {
                                // With no fence pending at the time of building, the button does
                                // nothing.
                                if (pending) fences.releaseFence(*pending, true);
                            }),
        Action::cancel(QStringLiteral("Cancel"), [&fences] { fences.cancelReleaseFence(); }),
    };
}

PanelDialogContent PanelDialogs::content(PanelDialog dialog) const {
    // Local references, so that the actions capture the model and the state themselves and not
    // this object. A reference captured by reference refers to the original object, so the actions
    // stay valid after this method has returned.
    ControllerModel& model = model_;
    ControlPanelState& state = state_;
    switch (dialog) {
        case PanelDialog::errorAlert:
            // OK clears the same value that dismiss clears, so the button and Escape end alike.
            // With no error set the message is empty.
            return confirmation(
                QStringLiteral("Kiv Control"), model.core().error->value_or(QString()),
                {Action::cancel(QStringLiteral("OK"), [&model] { model.core().error.set(std::nullopt); })});
        case PanelDialog::meetingsLibrary: {
            // Shared by the three buttons. It is local to this case, so the other actions capture
            // it by value; the copy holds only the reference to the model.
            auto clearGuidance = [&model] { model.core().meetingLibraryGuidance.set(std::nullopt); };
            return confirmation(QStringLiteral("Meetings Library"),
                                model.core().meetingLibraryGuidance->value_or(QString()),
                                {Action::normal(QStringLiteral("Choose Again"),
                                                [&model, clearGuidance] {
                                                    // Cleared before the folder is chosen again:
                                                    // guidance set in the course of the new choice would
                                                    // be wiped if the clearing came afterwards.
                                                    clearGuidance();
                                                    model.serverSettings().selectOperationsFolder();
                                                }),
                                 Action::normal(QStringLiteral("View Examples"),
                                                [&model, clearGuidance] {
                                                    clearGuidance();
                                                    model.desktopActions().openSetupGuide();
                                                }),
                                 Action::cancel(QStringLiteral("Skip for Now"), clearGuidance)});
        }
        // The explanation is a static text that names no particular fence; which one is meant
        // lives only in the actions.
        case PanelDialog::fenceRelease:
            return confirmation(
                QStringLiteral("Release this fence?"),
                model.fences().fencePendingRelease->has_value() ? FenceRecord::explanation() : QString(),
                fenceConfirmActions());
        // Neither button lowers confirmLegacyRestart here. Closing the dialog makes the presenter
        // call dismiss, which sets the flag to false; the other dialogs that have a plain Cancel
        // rely on the same path.
        case PanelDialog::legacyRestart:
            return confirmation(
                QStringLiteral("Restart this self-managed server?"),
                QStringLiteral(
                    "This older server cannot prove that meetings and agent jobs are idle. Continue only when "
                    "no work is active. Kiv Control will reload the ") + desktop_words::loginService +
                    QStringLiteral(" so the selected folder becomes active."),
                {Action::destructive(QStringLiteral("Restart now"),
                                     [&model] { model.operations().perform(QStringLiteral("restart")); }),
                 Action::cancel()});
        // One call covers both the stop and the install, so their order is left to the operations
        // and not arranged here.
        case PanelDialog::installManaged:
            return confirmation(
                QStringLiteral("Install the latest managed server?"),
                QStringLiteral(
                    "This stops your checkout's ") + desktop_words::loginService + QStringLiteral(", then installs the current npm latest "
                    "(@orrin/ziradez-ezoduv@latest). Finish active glasses work first. Prefer Manage in place "
                    "if you only want status/restart without replacing the server."),
                {Action::destructive(QStringLiteral("Stop legacy and install"),
                                     [&model] { model.operations().installLatestManagedFromLegacy(); }),
                 Action::cancel()});
        // With a latest version of "1.2" the title reads "Install Kiv Control 1.2?". Should it
        // become "1.3" while the dialog is open, the changed title is what makes the presenter
        // refresh the content.
        case PanelDialog::installAppUpdate:
            return confirmation(
                QStringLiteral("Install Kiv Control ") +
                    model.appUpdates().appUpdate->latestVersion.value_or(QString()) + QStringLiteral("?"),
                QStringLiteral(
                    "Control will quit, verify the download SHA-256, replace itself, and reopen. The glasses "
                    "server stays running."),
                {Action::normal(QStringLiteral("Install and reopen"),
                                [&model] { model.appUpdates().installAppUpdate(); }),
                 Action::cancel()});
        case PanelDialog::guidedSetupTier: {
            // Both tier buttons go through this, so the draft shown in the panel and the tier
            // given to the setup are the same string. The drafts are copied, changed in one field
            // and set as a whole, which keeps the other unsaved edits and publishes the change.
            // The lambda itself is captured by value below, since it is gone once this case
            // returns.
            auto chooseTier = [&model, &state](const QString& tier) {
                SettingsDrafts drafts = state.drafts.get();
                drafts.selectedTranscriptionTier = tier;
                state.drafts.set(drafts);
                model.desktopActions().runGuidedSetup(tier);
            };
            return confirmation(
                QStringLiteral("Choose transcription setup"),
                QStringLiteral("Balanced uses fast Small.en previews, Turbo commits, and Large-v3 polish. Max uses "
                               "Large-v3 for live preview and commit too; choose it only on a powerful computer."),
                {Action::normal(QStringLiteral("Balanced (Recommended)"),
                                [chooseTier] { chooseTier(QStringLiteral("balanced")); }),
                 Action::normal(QStringLiteral("Max"), [chooseTier] { chooseTier(QStringLiteral("max")); }),
                 Action::cancel()});
        }
        // The 60 seconds are wording only: no limit is passed to clearStrandedVideoUploads, so the
        // text must be kept in step with what that call does.
        case PanelDialog::clearStrandedVideoUploads:
            return confirmation(
                QStringLiteral("Clear stranded video uploads?"),
                QStringLiteral(
                    "Cancels drafts that have not received bytes for 60 seconds. Uploads still in progress and "
                    "videos being compressed are left alone. Repair does not do this \u2014 stranded drafts "
                    "block Repair."),
                {Action::destructive(QStringLiteral("Clear stranded"),
                                     [&model] { model.serverSettings().clearStrandedVideoUploads(); }),
                 Action::cancel()});
        // Raised by the archive button in the panel's header, which only sets
        // confirmResetMessageCount; the numbering restarts when Reset count calls resetMessageEra.
        // The phone version is advice to the user: nothing here checks it before the reset.
        case PanelDialog::resetMessageCount:
            return confirmation(
                QStringLiteral("Reset live message count?"),
                QStringLiteral(
                    "The next message is #1. Older cards keep their own numbers, and history stays in ARCHIVE "
                    "and Message History. Needs Kiv Glasses 6.8.423 or newer on the phone \u2014 on an older "
                    "build this clears the phone's chat list."),
                {Action::destructive(QStringLiteral("Reset count"),
                                     [&model] { model.serverSettings().resetMessageEra(); }),
                 Action::cancel()});
        // A single call starts the whole batch; taking the captures one at a time is left to the
        // capture actions.
        case PanelDialog::recoverAllOrphans:
            return confirmation(
                QStringLiteral("Recover all unsaved captures?"),
                QStringLiteral(
                    "Turns each unsaved capture into a meeting, one at a time. Already-recovering captures wait "
                    "their turn. Session files are not deleted."),
                {Action::normal(QStringLiteral("Recover all"),
                                [&model] { model.captureActions().recoverAllOrphans(); }),
                 Action::cancel()});
        case PanelDialog::saveAllStranded:
            return confirmation(
                QStringLiteral("Save still-live captures as meetings?"),
                QStringLiteral("Finalizes each still-live G2 capture through the same save path as Stop on the phone. "
                               "Session files become meetings; they are not deleted."),
                {Action::normal(QStringLiteral("Save all"), [&model] { model.captureActions().saveAllStranded(); }),
                 Action::cancel()});
        // This dialog and the next depend on a pending pick as well as on their flag, so each has
        // a method of its own.
        case PanelDialog::openPetsFigure:
            return openPetsFigureContent();
        case PanelDialog::bundledCharacter:
            return bundledCharacterContent();
    }
    // Every enumerator has returned above; this serves only a value outside the enumeration.
    return {};
}

PanelDialogContent PanelDialogs::openPetsFigureContent() const {
    ControllerModel& model = model_;
    ControlPanelState& state = state_;
    // Used only to word the title. The actions do not capture it, because the pick in the state
    // can change or be cleared while the dialog is open.
    const std::optional<OpenPetsCatalogRow>& row = state.pendingOpenPetsRow.get();
    // A row named "Fox" gives "Use Fox as the session pet figure?"; without a row the general
    // question stands in, so content can be built at any time.
    return confirmation(
        row ? QStringLiteral("Use ") + row->displayName + QStringLiteral(" as the session pet figure?")
            : QStringLiteral("Use this figure as the session pet figure?"),
        QStringLiteral("Replaces the current session pet sprite with this gallery thumbnail. Choose ") +
            PetSpriteStore::defaultCharacterName() +
            QStringLiteral(" under Characters to bring the animated built-in character back, or \u201CUse Kiv figure\u201D "
                           "for the drawn figure."),
        {Action::normal(QStringLiteral("Use"),
                        [&model, &state] {
                            // The install keeps its own copy of the row and may end after the pick is cleared.
                            if (const std::optional<OpenPetsCatalogRow> picked = state.pendingOpenPetsRow.get())
                                model.pet().gallery.installOpenPetsThumb(picked->id, picked->preview);
                            // Cleared after the pick has been read, and also when there was none.
                            // Done first, it would leave nothing to install.
                            state.pendingOpenPetsRow.set(std::nullopt);
                        }),
         Action::cancel(QStringLiteral("Cancel"), [&state] { state.pendingOpenPetsRow.set(std::nullopt); })});
}

// Follows the same pattern as the gallery figure: the pending character words the title now and is
// read again when Use is pressed. A character named "Fox" gives "Use Fox?".
PanelDialogContent PanelDialogs::bundledCharacterContent() const {
    ControllerModel& model = model_;
    ControlPanelState& state = state_;
    const std::optional<BundledPetCharacter>& character = state.pendingBundledCharacter.get();
    return confirmation(
        character ? QStringLiteral("Use ") + character->displayName + QStringLiteral("?")
                  : QStringLiteral("Use this shipped character?"),
        QStringLiteral("Replaces the sprites currently installed \u2014 every pose, the stitched strip and the state "
                       "map \u2014 with this character pack. A pack you installed yourself would have to be "
                       "installed again."),
        {Action::normal(QStringLiteral("Use"),
                        [&model, &state] {
                            // A copy taken at the press, so it is the character pending at that
                            // moment that gets installed; with none pending, Use only closes the
                            // request.
                            if (const std::optional<BundledPetCharacter> picked = state.pendingBundledCharacter.get())
                                model.pet().art.useBundledCharacter(*picked);
                            // Both buttons empty the pick, so a finished or cancelled request
                            // leaves no character behind for the next one.
                            state.pendingBundledCharacter.set(std::nullopt);
                        }),
         Action::cancel(QStringLiteral("Cancel"), [&state] { state.pendingBundledCharacter.set(std::nullopt); })});
}
