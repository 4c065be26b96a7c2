#pragma once
// Before a lifecycle change is accepted the successor server must do its real work once: a real
// query through each installed AI provider and, when its local speech engine says it is ready, one
// speech generation fetched back as audio. The provider outcome is kept in "last-proof.json" for
// the status report.

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/maintenance_lease.h"

class KivControlHelper;

// Runs the proof against the local server. Nothing when it passed, else one short lower-case
// reason. `health` is the server's /api/health object; `requireProviderEndpoint` says the server's
// version must offer the proof route; `operation`'s credential goes with the proof's requests;
// `deadlineUptime` (helper clock) bounds every request. Never throws; writes progress lines.
std::optional<std::string> transactionalRuntimeProofFailure(const KivControlHelper& helper,
                                                            const nlohmann::json& health,
                                                            const std::set<std::string>& expectedProviders,
                                                            bool requireProviderEndpoint,
                                                            const std::optional<MaintenanceLease>& operation,
                                                            std::optional<double> deadlineUptime);

// "claude" and "codex", each only when its command-line tool is found.
std::set<std::string> detectedManagedProviders(const KivControlHelper& helper);

// The providers the proof works through: the expected "claude" and "codex" in sorted order, then
// "cursor" when the Cursor agent tool resolves. Other names are ignored.
std::vector<std::string> transactionalProofProviders(const KivControlHelper& helper,
                                                     const std::set<std::string>& expectedProviders);

// The failure code a provider's detail text implies when the server sent none.
std::string classifyProofFailure(std::string_view detail);

// The reason shown after "skipped: " for a failure code; the detail itself for an unlisted code.
std::string proofSkipReason(std::string_view code, std::string_view detail);

// The summary line: "No provider proved" or the proved entries and " proved", then the skipped
// entries after " · ".
std::string proofSummaryLine(const std::vector<std::string>& proved, const std::vector<std::string>& skipped);

// Replaces "last-proof.json" (mode 0600) with this run's outcome; any failure is ignored.
void recordProofSummary(const KivControlHelper& helper, const std::vector<std::string>& proved,
                        const std::vector<std::string>& skipped, bool committed);

// The recorded summary line, or nothing when the record is missing, not a JSON object or has no
// string "line".
std::optional<std::string> lastProofSummaryLine(const KivControlHelper& helper);
