#pragma once
// The decisions of the panel's utilities card, as plain code: which server feature rows show, when
// each Apply is enabled, the local model entries, the repair, folder and token rules, and the
// texts that depend on the status. Read afresh from the status on every drawing.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "controller/settings/server_settings_commands.h"
#include "models/status/server_status.h"
#include "panel/state/settings_drafts.h"

namespace utilities_rows {

// A managed installation exists, or the server is managed in place.
bool writable(const ServerStatus& status);
// Background jobs plus live transcription sessions, an absent count as 0.
qint64 activeWork(const ServerStatus& status);
qint64 uploadsInFlight(const ServerStatus& status);

enum class TranscriptionBlock { picker, updateNote, none };
TranscriptionBlock transcriptionBlock(const ServerStatus& status);

// A switch row: its title, explanation, the draft it edits and the command its Apply runs.
struct SwitchRow {
    QString title;
    QString explanation;
    bool SettingsDrafts::*draft;
    void (ServerSettingsCommands::*apply)(bool);
    bool applyEnabled;
    bool operator==(const SwitchRow&) const = default;
};

struct LocalModelEntry {
    QString label;
    QString value;  // empty: automatic
    bool operator==(const LocalModelEntry&) const = default;
};

struct LocalModelRow {
    QList<LocalModelEntry> entries;
    QString explanation;
    bool applyEnabled;
    bool operator==(const LocalModelRow&) const = default;
};

// The feature rows in the card's order; the local model row stands after the switches of
// background jobs, meeting preview, Claude sessions and agent threads.
struct FeatureRows {
    QList<SwitchRow> switchesBeforeLocalModel;
    std::optional<LocalModelRow> localModel;
    QList<SwitchRow> switchesAfterLocalModel;
    bool transcriptionApplyEnabled;
    // "Clear stranded" beside the video uploads' Apply.
    bool clearStrandedShown;
    bool operator==(const FeatureRows&) const = default;
};
FeatureRows featureRows(const ServerStatus& status, const SettingsDrafts& drafts, const QStringList& ollamaTags,
                        const QString& ollamaTagsState);

// Automatic first, the tags in order, then a configured tag the daemon does not list.
QList<LocalModelEntry> localModelEntries(const ServerStatus& status, const QStringList& ollamaTags);

struct MaintenanceRows {
    bool repairManagedEnabled;
    bool repairWhisperShown;
    bool foldersEnabled;
    QString workFolderHelp;
    bool createFoldersShown;
    QString createFoldersHelp;
    std::optional<QString> locationLine;
    bool copyTokenEnabled;
    bool operator==(const MaintenanceRows&) const = default;
};
MaintenanceRows maintenanceRows(const ServerStatus& status);

}  // namespace utilities_rows
