// One rule per draft: which status field it follows and how a value of that field lands in it.
#include "panel/state/settings_drafts.h"

#include <array>
#include <functional>

namespace {

// Keeps the unapplied drafts in step with the server through one table of rules, each pairing a
// test for a changed status field with a way to copy that field into its draft. draftsOnAppearance
// runs every rule, while draftsOnStatusChange runs those whose field differs between two statuses.
// Drafts come in by value and go back as the result, so a caller must store what is returned.
struct DraftRule {
    std::function<bool(const ServerStatus&, const ServerStatus&)> fieldChanged;
    std::function<void(SettingsDrafts&, const ServerStatus&)> apply;
};

// A switch draft takes its field when the server reports it; an unreported switch leaves the draft.
DraftRule switchRule(std::optional<bool> ServerStatus::*field, bool SettingsDrafts::*draft) {
    // Compares the optionals themselves, so going from unreported to false counts as a change.
    return {[field](const ServerStatus& a, const ServerStatus& b) { return a.*field != b.*field; },
            [field, draft](SettingsDrafts& drafts, const ServerStatus& status) {
                if (const std::optional<bool> value = status.*field) drafts.*draft = *value;
            }};
}

const std::array<DraftRule, 9>& draftRules() {
    // Built once, on the first call. The array size must match the list: a slot without a rule
    // would hold empty functions, and calling one throws.
    static const std::array<DraftRule, 9> rules{
        DraftRule{[](const ServerStatus& a, const ServerStatus& b) {
                      return a.transcriptionRequestedTier != b.transcriptionRequestedTier;
                  },
                  [](SettingsDrafts& drafts, const ServerStatus& status) {
                      // Any other tier name is one this panel cannot offer, so the choice stays.
                      const QString tier = status.transcriptionRequestedTier.value_or(QString());
                      if (tier == QLatin1String("max") || tier == QLatin1String("balanced"))
                          drafts.selectedTranscriptionTier = tier;
                  }},
        switchRule(&ServerStatus::backgroundJobsEnabled, &SettingsDrafts::selectedBackgroundJobs),
        switchRule(&ServerStatus::meetingPreviewEnabled, &SettingsDrafts::selectedMeetingPreview),
        switchRule(&ServerStatus::claudeSessionsEnabled, &SettingsDrafts::selectedClaudeSessions),
        switchRule(&ServerStatus::videoUploadV2Enabled, &SettingsDrafts::selectedVideoUploadV2),
        switchRule(&ServerStatus::idleMetalHqEnabled, &SettingsDrafts::selectedIdleMetalHq),
        switchRule(&ServerStatus::adaptiveAudioCleanupEnabled, &SettingsDrafts::selectedAdaptiveAudioCleanup),
        switchRule(&ServerStatus::threadAttachEnabled, &SettingsDrafts::selectedThreadAttach),
        DraftRule{[](const ServerStatus& a, const ServerStatus& b) {
                      return a.ollamaConfiguredModel != b.ollamaConfiguredModel;
                  },
                  [](SettingsDrafts& drafts, const ServerStatus& status) {
                      // Unlike a switch, an absent model is copied too: when the server drops its
                      // pin, the draft returns to automatic.
                      drafts.selectedOllamaModel = status.ollamaConfiguredModel.value_or(QString());
                  }},
    };
    return rules;
}

}  // namespace

SettingsDrafts draftsOnAppearance(SettingsDrafts drafts, const ServerStatus& status) {
    for (const DraftRule& rule : draftRules()) rule.apply(drafts, status);
    return drafts;
}

SettingsDrafts draftsOnStatusChange(SettingsDrafts drafts, const ServerStatus& previous, const ServerStatus& current) {
    // If only the background jobs field changed, an unapplied tier choice survives, while an
    // unapplied background jobs edit gives way to the reported value.
    for (const DraftRule& rule : draftRules())
        if (rule.fieldChanged(previous, current)) rule.apply(drafts, current);
    return drafts;
}
