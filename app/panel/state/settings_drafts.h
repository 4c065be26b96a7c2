#pragma once
// The control panel's unapplied edits of the server's settings, and how they follow the server:
// every draft takes the server's value when the panel appears and whenever that value changes, so
// a periodic refresh that reports the same settings leaves an edit in progress alone.

#include <QString>

#include "models/status/server_status.h"

struct SettingsDrafts {
    QString selectedTranscriptionTier = QStringLiteral("balanced");
    bool selectedBackgroundJobs = true;
    bool selectedMeetingPreview = false;
    bool selectedClaudeSessions = false;
    bool selectedVideoUploadV2 = false;
    bool selectedIdleMetalHq = false;
    bool selectedAdaptiveAudioCleanup = false;
    bool selectedThreadAttach = false;
    QString selectedOllamaModel;

    bool operator==(const SettingsDrafts&) const = default;
};

// The drafts after the panel appeared: each one the server reports takes its value; the tier only
// when it is "max" or "balanced", the local model always (absent reads as empty).
SettingsDrafts draftsOnAppearance(SettingsDrafts drafts, const ServerStatus& status);

// The drafts after the status went from previous to current: the same rules, applied only to the
// drafts whose status field changed.
SettingsDrafts draftsOnStatusChange(SettingsDrafts drafts, const ServerStatus& previous, const ServerStatus& current);
