#pragma once
// The proof a server gives, once it runs with a changed setting, that it really took the setting
// up: what launchd loaded the job with, what the server's health and maintenance status report,
// and what its authenticated routes answer. Each verifier reads each source once, never waits or
// retries, and throws a lower-case sentence beginning "the restarted server" when the proof is
// missing; waiting for the server to come up is its caller's business.

#include <functional>
#include <optional>
#include <string>

#include "server_folders/meetings_library.h"
#include "server_folders/server_environment.h"

class KivControlHelper;

class RestartedServerVerifiers {
public:
    // Loaded values come from launchd's account of the server job.
    explicit RestartedServerVerifiers(const KivControlHelper& helper);
    // For tests: loaded values of the caller's choosing.
    RestartedServerVerifiers(const KivControlHelper& helper, LoadedEnvironmentLookup loaded);

    // The effective tier: the requested one, or "balanced" when "max" was asked and cannot run.
    std::string requireTranscriptionTier(const std::string& tier) const;
    void requireBackgroundJobs(const std::string& value) const;
    void requireMeetingPreview(const std::string& value) const;
    void requireVideoUploadV2(const std::string& value) const;
    void requireClaudeSessions(bool enabled) const;
    void requireIdleMetalHq(bool enabled) const;
    void requireAdaptiveAudioCleanup(const std::string& value) const;
    void requireThreadAttach(bool enabled) const;
    void requireMeetingLibrary(const MeetingsDirectoryInspection& library) const;
    void requireContextBrowser() const;

private:
    const KivControlHelper& helper_;
    LoadedEnvironmentLookup loaded_;
};
