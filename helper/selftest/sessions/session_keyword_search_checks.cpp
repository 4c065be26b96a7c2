// The keyword search over coding sessions: a query loses its stop words and its capitals, a session
// scores on words found only in its first prompt and not in its sidebar title, and the snippet of
// such a hit is cut from the prompt.

#include <string>
#include <vector>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/list/session_keyword_scoring.h"
#include "text/unicode_text.h"

void sessionKeywordSearchChecks(SelfTestRun& run) {
    {
        const std::string message = "session search drops stopwords";
        run.expect(
            [&] {
                return tokenizeSessionQuery("Zorbo in grocery vs Quillo") ==
                       std::vector<std::string>{"zorbo", "grocery", "quillo"};
            },
            message);
    }

    const std::string sidebarTitle = "Atlas Ink 2.0 build";
    const std::string sessionText = sidebarTitle + "\nHarbour Lynx bridge";
    const std::vector<std::string> promptTokens = {"harbour", "lynx"};
    const SessionKeywordResult result = scoreSessionKeyword(promptTokens, sidebarTitle, sessionText);
    {
        const std::string message = "session keyword hits a first prompt the sidebar title does not use";
        run.expect([&] { return result.score > 0; }, message);
    }
    {
        const std::string message = "session keyword snippet comes from the prompt";
        run.expect(
            [&] { return unicode_text::lowercased(result.snippet).find(promptTokens.front()) != std::string::npos; },
            message);
    }
}
