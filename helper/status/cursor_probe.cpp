// The Cursor side of coding-agent readiness: the agent tool's "about" answer, kept for 90 seconds
// in a small cache file so that a status poll every 12 seconds starts the tool at most once per
// cache period, and the doctor's fresh probe of it.

#include "status/agent_readiness.h"

#include <exception>

#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "process/child_process.h"
#include "process/tool_lookup.h"
#include "records/record_file.h"
#include "files/durable_write.h"
#include "text/text_regex.h"
#include "text/timestamps.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr double kAboutTimeoutSeconds = 5;

CursorProbeResult probeResult(std::string state, std::optional<std::string> version) {
    bool ready = state == cursor_state::connected;
    return {std::move(state), std::move(version), ready};
}

// A cache entry serves while it is younger than the freshness period. One stamped in the future
// (a clock set back, a file copied from elsewhere) would otherwise serve for as long as the clock
// takes to catch up, so it counts as stale.
bool isFresh(const CursorProbeCacheEntry& entry, std::chrono::system_clock::time_point now) {
    auto age = now - entry.probedAt;
    return age >= std::chrono::system_clock::duration::zero() && age < kCursorProbeFreshness;
}

// The record of one probe, saved whatever its outcome.
CursorProbeResult recorded(const KivControlHelper& helper, std::string state, std::optional<std::string> version) {
    saveCursorProbeCache(helper, state, version);
    return probeResult(std::move(state), std::move(version));
}

std::vector<std::string> words(const std::string& line) {
    static const TextRegex word("\\S+");
    std::vector<std::string> result;
    for (const auto& match : word.allMatches(line)) result.push_back(match.whole().text);
    return result;
}

// "CLI Version 2026.07.23-e383d2b" gives the words after the label; a line of only two words
// gives its second; a shorter one gives nothing.
std::optional<std::string> versionFromLine(const std::string& line) {
    auto parts = words(line);
    if (parts.size() == 2) return parts[1];
    if (parts.size() < 2) return std::nullopt;
    std::string version;
    for (std::size_t index = 2; index < parts.size(); ++index) {
        if (!version.empty()) version += ' ';
        version += parts[index];
    }
    return version;
}

// The "User Email" line shows an address only for a signed-in user; the address is tested, never kept.
bool showsSignedInUser(const std::string& line) {
    static const TextRegex label("^User Email\\s*:?\\s*");
    std::string rest = trimWhitespaceAndNewlines(label.replaceAll(line, ""));
    return !rest.empty() && unicode_text::lowercased(rest).find("not logged in") == std::string::npos &&
           rest.find('@') != std::string::npos;
}

}  // namespace

nlohmann::json cursorStatusFields(const KivControlHelper& helper, bool force) {
    auto probe = cursorProbe(helper, force);
    nlohmann::json version = probe.version ? nlohmann::json(*probe.version) : nlohmann::json(nullptr);
    return {
        {"cursorReady", probe.ready},
        {"cursorState", probe.state},
        {"cursorDetail", version},
        {"cursorCliVersion", version},
    };
}

CursorProbeResult cursorProbe(const KivControlHelper& helper, bool force) {
    if (!force) {
        auto cached = loadCursorProbeCache(helper);
        if (cached && isFresh(*cached, helper.clock().now())) return probeResult(cached->state, cached->version);
    }
    auto tool = resolveAgentBinary(helper);
    if (!tool) return recorded(helper, std::string(cursor_state::notInstalled), std::nullopt);
    ExecuteOptions options;
    options.timeout = kAboutTimeoutSeconds;
    CommandResult about;
    try {
        about = runProgram(helper, *tool, {"about"}, options);
    } catch (const std::exception&) {
        return recorded(helper, std::string(cursor_state::unavailable), std::nullopt);
    }
    if (about.code != 0) return recorded(helper, std::string(cursor_state::unavailable), std::nullopt);
    auto parsed = parseCursorAbout(about.output);
    return recorded(helper, std::move(parsed.state), std::move(parsed.version));
}

std::optional<CursorProbeCacheEntry> loadCursorProbeCache(const KivControlHelper& helper) {
    auto json = readJSONFile(helper.paths().cursorProbeCacheURL());
    if (!json || !json->is_object()) return std::nullopt;
    auto state = json->find("state");
    auto probedAtText = json->find("probedAt");
    if (state == json->end() || !state->is_string() || probedAtText == json->end() || !probedAtText->is_string()) {
        return std::nullopt;
    }
    auto probedAt = timestamps::parseISO8601(probedAtText->get_ref<const std::string&>());
    if (!probedAt) return std::nullopt;
    std::optional<std::string> version;
    if (auto found = json->find("version"); found != json->end() && found->is_string()) version = found->get<std::string>();
    return CursorProbeCacheEntry{state->get<std::string>(), version, *probedAt};
}

void saveCursorProbeCache(const KivControlHelper& helper, const std::string& state,
                          const std::optional<std::string>& version) {
    nlohmann::json entry{{"state", state}, {"probedAt", timestamps::iso8601UTC(helper.clock().now())}};
    if (version && !version->empty()) entry["version"] = *version;
    try {
        // A support folder that is a link to somewhere else is refused here, as the lifecycle
        // commands refuse it, and nothing is written through it.
        helper.ensureDirectories();
        atomicWriteData(json_text::compact(entry), helper.paths().cursorProbeCacheURL(), 0600);
    } catch (const std::exception&) {
        // The probe's answer stands without its cache; the next status poll probes again.
    }
}

CursorAbout parseCursorAbout(std::string_view output) {
    static const TextRegex versionLabel("^CLI Version\\b");
    static const TextRegex emailLabel("^User Email\\b");
    bool signedIn = false;
    std::optional<std::string> version;
    std::size_t start = 0;
    while (start <= output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        std::string line = trimWhitespaceAndNewlines(std::string(output.substr(start, end - start)));
        start = end + 1;
        if (line.empty()) continue;
        if (versionLabel.firstMatch(line)) {
            if (auto found = versionFromLine(line)) version = found;
        }
        if (emailLabel.firstMatch(line) && showsSignedInUser(line)) signedIn = true;
    }
    return {std::string(signedIn ? cursor_state::connected : cursor_state::signInRequired), version};
}

DoctorCheck cursorDoctorCheck(const KivControlHelper& helper, bool redacted) {
    auto probe = cursorProbe(helper, true);
    if (probe.state == cursor_state::notInstalled) return {"warning", "Not installed"};
    std::string label = probe.state == cursor_state::connected        ? "connected"
                        : probe.state == cursor_state::signInRequired ? "sign-in required"
                                                                      : "unavailable";
    std::string detail = probe.version.value_or("version unavailable") + std::string(kDetailSeparator) + label;
    auto tool = resolveAgentBinary(helper);
    if (!redacted && tool) detail += std::string(kDetailSeparator) + helper.redactPath(*tool);
    return {probe.ready ? "ok" : "warning", stripEmails(detail)};
}
