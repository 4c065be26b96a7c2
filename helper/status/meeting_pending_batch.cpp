// Rebuilds the meeting sync group from the server's pending-batch folder when the server's health
// does not report it (an older server, or one that did not answer).

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "status/meeting_status.h"

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds kMarkerFreshness{900};

struct BatchReading {
    std::int64_t chunkFiles = 0;
    bool fresh = false;
    std::optional<std::int64_t> percent;
    std::optional<std::string> label;
};

std::string plural(std::int64_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::int64_t chunkFilesIn(const fs::path& batch) {
    std::int64_t count = 0;
    std::error_code error;
    for (fs::directory_iterator entries(batch, error), end; !error && entries != end; entries.increment(error)) {
        if (entries->path().filename().string().ends_with(".wav")) ++count;
    }
    return count;
}

// A marker time in the future counts as fresh.
bool markerIsFresh(const fs::path& marker, std::chrono::system_clock::time_point now) {
    struct stat attributes {};
    if (::stat(marker.c_str(), &attributes) != 0) return false;
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(attributes.st_mtim.tv_sec) +
                                                                        std::chrono::nanoseconds(attributes.st_mtim.tv_nsec)));
    return now - modified <= kMarkerFreshness;
}

std::optional<nlohmann::json> progressObject(const fs::path& file) {
    auto parsed = readJSONFile(file);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

// Done and total are shown as read; only the percent is held to 0-100.
void readProgress(const fs::path& batch, BatchReading& reading) {
    auto progress = progressObject(batch / "_batch_progress.json");
    if (!progress) return;
    const std::int64_t done = integerValuedMember(&*progress, "segmentsDone").value_or(0);
    const std::int64_t total = integerValuedMember(&*progress, "segmentsTotal").value_or(0);
    if (total < 1) return;
    const double rounded = std::round(static_cast<double>(done) / static_cast<double>(total) * 100.0);
    const auto percent = static_cast<std::int64_t>(std::clamp(rounded, 0.0, 100.0));
    reading.percent = percent;
    reading.label = "HQ polish " + std::to_string(percent) + "% (" + std::to_string(done) + "/" +
                    std::to_string(total) + ")";
}

BatchReading readBatch(const fs::path& batch, std::chrono::system_clock::time_point now) {
    BatchReading reading;
    reading.chunkFiles = chunkFilesIn(batch);
    reading.fresh = markerIsFresh(batch / "_batch_pending.marker", now);
    readProgress(batch, reading);
    return reading;
}

std::string batchLabel(const BatchReading& batch) {
    if (batch.label) return *batch.label;
    if (batch.chunkFiles == 0) return "HQ polish \u00b7 pending";
    return "HQ polish \u00b7 " + plural(batch.chunkFiles, "chunk");
}

nlohmann::json idleGroupWithEmptyList() {
    return {
        {"meetingSyncActive", false}, {"meetingSyncPercent", nullptr},     {"meetingSyncLabel", kMeetingSyncIdleLabel},
        {"meetingSyncBlocksRestart", false}, {"meetingSyncCount", 0}, {"meetingSyncMeetings", nlohmann::json::array()},
    };
}

}  // namespace

nlohmann::json meetingSyncStatusFromPendingBatch(const KivControlHelper& helper) {
    const fs::path folder = helper.paths().configDir() / "data" / "pending-batch";
    std::error_code error;
    if (!fs::exists(folder, error)) return idleGroupWithEmptyList();
    // Every batch of one reply is judged against the same moment.
    const auto now = helper.clock().now();

    fs::directory_iterator entries(folder, error);
    if (error) return idleGroupWithEmptyList();
    std::int64_t count = 0;
    std::int64_t chunks = 0;
    std::optional<std::int64_t> combinedPercent;
    std::vector<std::string> labels;
    // Listing order, unsorted: the running mean of the percents weights later batches more.
    for (fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        std::error_code statusError;
        if (!fs::is_directory(entries->path(), statusError)) continue;
        const BatchReading batch = readBatch(entries->path(), now);
        if (!batch.fresh && !batch.percent && batch.chunkFiles == 0) continue;
        ++count;
        chunks += batch.chunkFiles;
        if (batch.percent) combinedPercent = combinedPercent ? (*combinedPercent + *batch.percent) / 2 : *batch.percent;
        labels.push_back(batchLabel(batch));
    }

    std::string summary = kMeetingSyncIdleLabel;
    if (count == 1) {
        summary = labels.front();
    } else if (count > 1) {
        summary = std::to_string(count) + " meetings syncing \u00b7 " +
                  (combinedPercent ? std::to_string(*combinedPercent) + "%" : plural(chunks, "chunk"));
    }
    return {
        {"meetingSyncActive", count > 0},
        {"meetingSyncPercent", combinedPercent ? nlohmann::json(*combinedPercent) : nlohmann::json(nullptr)},
        {"meetingSyncLabel", summary},
        {"meetingSyncBlocksRestart", count > 0},
        {"meetingSyncCount", count},
    };
}
