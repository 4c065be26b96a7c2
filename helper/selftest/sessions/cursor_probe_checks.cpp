/*
 * Checks that Cursor's about text turns into a sign-in state and a version, and that the account's
 * address goes no further. The parsed fields are put into a reply and a cache file is written, and
 * each is searched for traces of an address. The cache is then read back through cursorProbe, so
 * each save has to come just before the probe that should see it.
 */
#include <string>

#include "frame/helper_error.h"
#include "http/http_message_rules.h"
#include "frame/kiv_control_helper.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "status/agent_readiness.h"
#include "text/unicode_text.h"

namespace {

constexpr const char* kCursorTestVersion = "2026.07.23-e383d2b";
// The name before the "@" of the signed-in fixture's address: a word that occurs nowhere else in it.
constexpr const char* kCursorAddressLocalPart = "quillfeather";

// The value after the label can be an address or a phrase such as "Not logged in", so one builder
// serves both outcomes.
std::string cursorAboutText(const std::string& userEmail) {
    return std::string("About Cursor CLI\nCLI Version         ") + kCursorTestVersion + "\nUser Email          " +
           userEmail;
}

}  // namespace

void cursorProbeChecks(SelfTestRun& run) {
    const KivControlHelper& helper = run.helper();

    const CursorAbout signedIn = parseCursorAbout(cursorAboutText(std::string(kCursorAddressLocalPart) + "@example.org"));
    run.expect([&] { return signedIn.state == "connected" && signedIn.version == kCursorTestVersion; },
               "cursor about-with-email \u2192 connected");

    // With the replace handler, bytes that are not valid UTF-8 become a replacement character
    // instead of making dump throw.
    const std::string reply =
        nlohmann::json{{"cursorState", signedIn.state}, {"cursorDetail", signedIn.version.value_or("")}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
    run.expect(
        [&] {
            // Looking for "@" alone would miss the name printed without its domain, and
            // lowercasing catches it in another case.
            return reply.find('@') == std::string::npos &&
                   lowercaseASCII(reply).find(kCursorAddressLocalPart) == std::string::npos;
        },
        "cursor probe must never emit email");

    run.expect([] { return parseCursorAbout(cursorAboutText("Not logged in")).state == "signInRequired"; },
               "cursor about-missing \u2192 sign-in");
    run.expect([] { return parseCursorAbout("CLI Version 1.0\n").state == "signInRequired"; },
               "cursor about without email line \u2192 sign-in");

    saveCursorProbeCache(helper, "connected", std::string(kCursorTestVersion));
    const std::optional<std::string> cache = selfTestReadFile(helper.paths().cursorProbeCacheURL());
    // This has to stop the run before the next check, whose lambda dereferences the optional.
    if (!cache || !unicode_text::isValidUTF8(*cache)) throw HelperError("self-test failed: cursor cache write");
    run.expect([&] { return cache->find('@') == std::string::npos; }, "cursor cache file must not contain email");

    const CursorProbeResult cached = cursorProbe(helper, false);
    run.expect([&] { return cached.state == "connected" && cached.version == kCursorTestVersion; },
               "cursor probe reads on-disk 90s cache");

    // The override keeps the result from depending on a Cursor agent installed on the machine.
    run.overrideEnvironment("KIV_CURSOR_AGENT_BIN", (helper.home() / "missing-agent-binary").string());
    saveCursorProbeCache(helper, "notInstalled", std::nullopt);
    const CursorProbeResult missing = cursorProbe(helper, false);
    run.expect([&] { return missing.state == "notInstalled" && !missing.ready; }, "cursor notInstalled cache state");
}
