#pragma once
// The helper's one object: what it manages (labels, package, allow-listed keys), where its state
// lies, and what every run needs (environment, clock, reply line, progress, private folders).
// Every member is defined in frame/: a room's service (child programs in process/, tool lookup,
// loopback HTTP in http/, the launch agent's list in records/) is a function of that room's own
// header taking this object, and the one thing the rooms below status/ take from above it, the
// status picture, is a callback the dispatcher hands down. Subsystems add their handlers in their
// own folders as functions that take this object; the command table wires them to subcommand names.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/clock.h"
#include "frame/command_result.h"
#include "frame/environment.h"
#include "frame/helper_paths.h"
#include "frame/property_list_names.h"
#include "frame/service_manager.h"

class KivControlHelper {
public:
    // Managed-contract versions accepted from a server, and the one that adds the lease contract.
    // An array, not a set: a set here would be built at start-up by every file that includes this.
    static constexpr std::array<int, 2> supportedManagedContractVersions{1, 2};
    static constexpr int leaseManagedContractVersion = 2;

    static constexpr const char* label = "com.kiv.ziradez-ezoduv";
    static constexpr const char* recoveryLabel = "com.kiv.glasses-control-recovery";
    static constexpr const char* packageName = "@orrin/ziradez-ezoduv";
    static constexpr const char* threadAttachMinimumServer = "6.29.0";
    static constexpr const char* needsYouCacheName = "needs-you-cache.json";
    // Whether the server's provider settings may set `key` in its environment.
    static bool isProviderEnvironmentKey(std::string_view key);

    // Reads the process environment once.
    KivControlHelper();
    // For tests: an environment and a clock of the caller's choosing.
    explicit KivControlHelper(Environment environment, const Clock& clock = Clock::system());

    KivControlHelper(const KivControlHelper&) = delete;
    KivControlHelper& operator=(const KivControlHelper&) = delete;

    const std::filesystem::path& home() const { return home_; }
    const HelperPaths& paths() const { return paths_; }
    const Environment& environment() const { return environment_; }
    // The self-test changes one variable for the rest of its run (and puts it back): every later
    // lookup reads this map, never the process environment again. No value removes the key.
    void setEnvironmentValue(const std::string& key, const std::optional<std::string>& value);
    const Clock& clock() const { return clock_; }
    // One of the helper's fixed waiting windows, `seconds` long for every user; the share a test
    // home asks for (testWindowScale) of it under that home, so a test sees it run out sooner.
    double windowSeconds(double seconds) const { return seconds * windowScale_; }
    // For tests: a service-manager program of the caller's choosing, which every launchd question
    // and change then goes through (`serviceManager` in platform/, which answers the platform's own
    // program otherwise).
    void useServiceManager(ServiceManager manager) { chosenServiceManager_ = std::move(manager); }
    const std::optional<ServiceManager>& chosenServiceManager() const { return chosenServiceManager_; }

    // The calling application's identity from --current-version and --current-build.
    std::optional<std::string> appIdentity;

    // --- Reply line and progress ------------------------------------------------------------
    // The reply line: its message and details pass the reply text gate first, when one is handed
    // down (gateRepliesWith).
    // The details are taken by value, so that a caller done with them hands them over uncopied.
    void emit(bool ok, const std::string& message, nlohmann::json details) const;
    // A progress line on standard error, through the same gate as a message.
    void progress(const std::string& text) const;
    // A sentence the reply's message ends with, whatever the command answers (each note once):
    // what the run did on its way that the user must know of, such as a folder it moved out of a
    // log's way.
    void noteForTheReply(const std::string& sentence) const;
    // What a reply or a progress line may show: much of it is the server's own words, which a
    // command copies into its reply as often as it throws them. The dispatcher hands down the
    // server text gate (pairing/), so that every text leaves masked and a message or progress line
    // cut to a sentence, whichever surface made it, and no room below reaches up for it.
    struct ReplyTextGate {
        std::function<std::string(std::string_view)> sentence;  // masked, then cut at a word
        std::function<void(nlohmann::json&)> mask;              // every key and string masked
    };
    void gateRepliesWith(ReplyTextGate gate) { replyTextGate_ = std::move(gate); }
    // A text of the server that a reply shows as a sentence among its details (a reason), passed
    // through the gate as a message is: masked, then cut.
    std::string sentenceShown(std::string_view text) const {
        return replyTextGate_.sentence ? replyTextGate_.sentence(text) : std::string(text);
    }
    // The "status" reply's details, which the lifecycle and settings commands below the status
    // room answer with once their change is made. The status room computes it; the dispatcher
    // hands that down (answerStatusWith) before a command runs, so no room below reaches up.
    using StatusPictureSource = std::function<nlohmann::json(const KivControlHelper&)>;
    void answerStatusWith(StatusPictureSource source) { statusPictureSource_ = std::move(source); }
    nlohmann::json statusPicture() const;
    // The reply of a change that is made: the message with the status picture.
    void replyWithStatus(const std::string& message) const;
    // Whether another command now asks for the lifecycle lock this run holds giving way (the
    // minute's check): a wait ends there, so that the command asking runs. And, for a stretch the
    // run cannot stop halfway, what a command that waits reads of it: the step ("restarting the
    // server") and the helper clock's uptime by which it ends; nothing once it is over. The
    // dispatcher hands down the lock it holds for as long as it holds it (giveWayWhen); a run handed
    // none is never asked, and says nothing (`frame/give_way.h` is how the rooms use it).
    struct AnnouncedStretch {
        std::string step;
        double until;
    };
    struct GiveWayLock {
        std::function<bool()> asked;
        std::function<void(const std::optional<AnnouncedStretch>&)> announce;
    };
    void giveWayWhen(GiveWayLock lock) {
        giveWayLock_ = std::move(lock);
        announcedStretch_.reset();
    }
    bool askedToGiveWay() const { return giveWayLock_.asked && giveWayLock_.asked(); }
    void announceStretch(const std::optional<AnnouncedStretch>& stretch) const {
        announcedStretch_ = stretch;
        if (giveWayLock_.announce) giveWayLock_.announce(stretch);
    }
    const std::optional<AnnouncedStretch>& announcedStretch() const { return announcedStretch_; }
    // --- Private folders and files -----------------------------------------------------------
    void ensureDirectories() const;
    void ensurePrivateDirectory(const std::filesystem::path& folder) const;
    void validatePrivateRegularFile(const std::filesystem::path& file) const;
    std::string redactPath(const std::string& path) const;

private:
    Environment environment_;
    const Clock& clock_;
    double windowScale_;
    std::filesystem::path home_;
    HelperPaths paths_;
    std::optional<ServiceManager> chosenServiceManager_;
    StatusPictureSource statusPictureSource_;
    ReplyTextGate replyTextGate_;
    GiveWayLock giveWayLock_;
    mutable std::optional<AnnouncedStretch> announcedStretch_;
    mutable std::vector<std::string> replyNotes_;
};
