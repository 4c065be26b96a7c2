// How a coding session is brought forward: the open mode for each agent, and the one deep link
// there is, a Codex thread's, built only for an id shaped like a thread id.

#include <optional>
#include <string>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/list/session_reveal_command.h"

// Asks two functions about fixed strings: one maps a provider to its open mode, the other builds a
// deep link or returns nothing. No session, file or running application is set up, so the checks
// are independent of each other and of their order. The refusals cover both a wrong id for a
// provider that has links and providers that have none.
void sessionRevealModeAndDeepLinkChecks(SelfTestRun& run) {
    {
        const std::string message = "Claude reveal presses the Desktop sidebar, not the folder";
        run.expect([&] { return sessionRevealOpenMode("claude") == "session"; }, message);
    }
    {
        const std::string message = "Cursor reveal stays off the IDE folder open";
        run.expect([&] { return sessionRevealOpenMode("cursor") == "chat"; }, message);
    }
    {
        const std::string message = "Codex reveal uses the thread deep link, not the workspace folder";
        run.expect([&] { return sessionRevealOpenMode("codex") == "thread"; }, message);
    }
    {
        const std::string message = "a Codex pet click opens that thread id";
        run.expect(
            [&] {
                return sessionRevealDeepLink("codex", "01a0451c-a914-7853-8732-14ed944a2d56") ==
                       std::optional<std::string>("codex://threads/01a0451c-a914-7853-8732-14ed944a2d56");
            },
            message);
    }
    {
        const std::string message = "codex://threads/new would start a blank chat";
        // "new" would make a valid link with another meaning, so the id's shape has to be tested
        // before the link is put together.
        run.expect([&] { return !sessionRevealDeepLink("codex", "new").has_value(); }, message);
    }
    {
        const std::string message = "a path-shaped Codex id is not a deep link";
        run.expect([&] { return !sessionRevealDeepLink("codex", "../evil").has_value(); }, message);
    }
    {
        const std::string message = "Cursor has no local composer deep link";
        run.expect([&] { return !sessionRevealDeepLink("cursor", "abc").has_value(); }, message);
    }
    {
        const std::string message = "Claude has no documented existing-session deep link";
        // The id here is a full UUID, so the refusal comes from the provider and not from the id's
        // shape.
        run.expect(
            [&] { return !sessionRevealDeepLink("claude", "d3786335-cfb4-4556-9a4a-7308ce66eab1").has_value(); },
            message);
    }
}
