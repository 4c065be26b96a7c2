/*
 * Checks how a Codex thread link is read and what the user is told when it cannot be followed. A
 * table drives codexThreadID alone; the other cases run revealCodexThread against a fake opener,
 * then compare the returned notice with the URLs opened and programs launched. An empty result
 * means the link was handed over and there is nothing to report.
 */
#include <gtest/gtest.h>

#include "jump/codex_thread_jump.h"
#include "support-app/fake_desktop.h"

namespace {

using namespace codex_thread_jump;

// Too short a piece is passed over, so threads/abc/abcdef12 yields abcdef12. The rejected abcdefg!
// is as long as the accepted abcdef12, so its characters rule it out, not its length.
TEST(CodexThreadID, FindsTheThreadUnderTheThreadsHostOrFirstPiece) {
    const struct {
        const char* link;
        const char* id;  // nullptr: none
    } rows[] = {
        {"codex://threads/0199a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", "0199a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"},
        {"CODEX://Threads/abcdef12", "abcdef12"},
        {"codex://open/threads/abcdef12", "abcdef12"},
        {"codex://open/abcdef12", nullptr},
        {"codex://threads/abc/abcdef12", "abcdef12"},
        {"codex://threads/abc", nullptr},
        {"codex://threads/new", nullptr},
        {"codex://threads/", nullptr},
        {"codex://threads/abcdefg!", nullptr},
        {"codex://open/threads", nullptr},
    };
    for (const auto& row : rows) {
        const std::optional<QString> id = codexThreadID(QUrl(QString::fromUtf8(row.link)));
        if (row.id) {
            EXPECT_EQ(id, QString::fromUtf8(row.id)) << row.link;
        } else {
            EXPECT_EQ(id, std::nullopt) << row.link;
        }
    }
}

TEST(RevealCodexThread, OpensAUsableLinkUnchangedAndSaysNothing) {
    FakeDesktopOpener opener;
    EXPECT_EQ(revealCodexThread(opener, QStringLiteral("  CODEX://Threads/abcdef12 \n"),
                                QStringLiteral("/opt/codex/codex")),
              std::nullopt);
    ASSERT_EQ(opener.opened.size(), 1);
    // The expected value goes through QUrl too, so both sides get the same lowercasing of scheme
    // and host.
    EXPECT_EQ(opener.opened.first(), QUrl(QStringLiteral("CODEX://Threads/abcdef12")));
    EXPECT_TRUE(opener.launches.isEmpty());
}

TEST(RevealCodexThread, StartsTheAppWithTheNoticeWhenTheLinkIsUnusableOrRefused) {
    const std::optional<QString> links[] = {std::nullopt, QStringLiteral("codex://threads/new"),
                                            QStringLiteral("https://threads/abcdef12"), QStringLiteral("::")};
    for (const std::optional<QString>& link : links) {
        FakeDesktopOpener opener;
        // The notice stays the same even with a launch failure set.
        opener.launchFailure = QStringLiteral("could not start");
        EXPECT_EQ(revealCodexThread(opener, link, QStringLiteral("/opt/codex/codex")),
                  QStringLiteral("Opened Codex. Could not open that thread."));
        // Unusable links are dropped before the opener sees them, unlike a refused link, which is
        // recorded once.
        EXPECT_TRUE(opener.opened.isEmpty());
        ASSERT_EQ(opener.launches.size(), 1);
        EXPECT_EQ(opener.launches.first().program, QStringLiteral("/opt/codex/codex"));
    }
}

TEST(RevealCodexThread, ARefusedLinkFallsBackToTheApp) {
    FakeDesktopOpener opener;
    opener.acceptsUrls = false;
    EXPECT_EQ(revealCodexThread(opener, QStringLiteral("codex://threads/abcdef12"), QStringLiteral("/opt/codex/codex")),
              QStringLiteral("Opened Codex. Could not open that thread."));
    // The link is well formed, so it is tried first; the launch follows only because the opener
    // turned it down.
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.launches.size(), 1);
}

TEST(RevealCodexThread, WithoutTheAppSaysTheThreadCouldNotOpen) {
    FakeDesktopOpener opener;
    EXPECT_EQ(revealCodexThread(opener, std::nullopt, std::nullopt),
              QStringLiteral("Could not open that Codex thread."));
    EXPECT_TRUE(opener.launches.isEmpty());
}

}  // namespace
