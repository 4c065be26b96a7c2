#include <gtest/gtest.h>

#include "sessions/commands/live/peer_rows.h"
#include "sessions/rows/row_labels.h"
#include "sessions/rows/dropped_counts.h"
#include "sessions/rows/session_ids.h"

namespace {

using nlohmann::json;

const SessionTime kPeerRowsNow = *parseISODate("2026-08-27T18:50:00Z");

TEST(ClaudePeerProjection, BuildsTheRowFromALivePeer) {
    EXPECT_FALSE(claudePeerProjection(json{{"workspace", "/x/y"}}, kPeerRowsNow));
    const auto row = claudePeerProjection(json{{"id", "ABCDEF12"}, {"alive", true}, {"status", "running"},
                                               {"workspace", "/Users/x/code/acme"},
                                               {"lastActiveAt", 1787856540000},
                                               {"startedAt", "2026-08-27T18:00:00Z"},
                                               {"agentState", "waiting"}, {"state_source", "hook"}},
                                          kPeerRowsNow);
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["workspace"], "acme");
    EXPECT_EQ((*row)["createdAt"], "2026-08-27T18:00:00Z");
    EXPECT_EQ((*row)["updatedAt"], "2026-08-27T18:49:00Z");
    EXPECT_EQ((*row)["state"], "running");
    EXPECT_EQ((*row)["agentState"], "waiting");
    EXPECT_EQ((*row)["stateSource"], "hook");
    EXPECT_FALSE(row->contains("pinned"));
    EXPECT_FALSE(row->contains("lastActiveAt"));
}

TEST(OverlayLiveState, MatchesFullIdsAndShapedShortIds) {
    const std::vector<SessionRow> rows{
        {{"id", "abcdef12-3456-7890-abcd-ef1234567890"}, {"name", "Listed"}, {"status", "recent"}, {"alive", false},
         {"state", "recent"}},
        {{"id", "a1111111-0000-0000-0000-000000000000"}, {"status", "recent"}},
    };
    const std::vector<SessionRow> live{
        {{"id", "ABCDEF12"}, {"alive", true}, {"state", "waiting"}, {"agentState", "waiting"},
         {"stateSource", "hook"}},
        {{"id", "a"}, {"alive", true}, {"state", "running"}, {"status", "running"}},
    };
    const auto result = overlayLiveState(rows, live);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0]["alive"], true);
    EXPECT_EQ(result[0]["state"], "waiting");
    EXPECT_EQ(result[0]["agentState"], "waiting");
    EXPECT_EQ(result[0]["status"], "");
    EXPECT_EQ(result[0]["name"], "Listed");
    // A one-letter peer id claims nothing; it is listed as its own row.
    EXPECT_EQ(result[1]["status"], "recent");
    EXPECT_EQ(result[2]["id"], "a");
    EXPECT_EQ(overlayLiveState(rows, {}), rows);
}

TEST(IsPetLiveRow, AliveOrWorkingButNeverKeepWarm) {
    struct Case {
        json row;
        bool live;
    };
    for (const Case& c : {Case{{{"alive", true}, {"state", "waiting"}}, true},
                          Case{{{"alive", false}, {"state", "running"}}, true},
                          Case{{{"name", "ready"}, {"alive", true}, {"state", "running"}}, false},
                          Case{{{"state", "recent"}}, false}, Case{{{"state", "error"}}, false}}) {
        EXPECT_EQ(isPetLiveRow(c.row), c.live) << c.row.dump();
    }
}

TEST(IsKeepWarmSessionTitle, ReadyAndTheProofPrompt) {
    EXPECT_TRUE(isKeepWarmSessionTitle("ready"));
    EXPECT_TRUE(isKeepWarmSessionTitle("  READY \n"));
    EXPECT_TRUE(isKeepWarmSessionTitle(
        "This is an automated local readiness check. Do not use tools. Reply with exactly OK"));
    EXPECT_FALSE(isKeepWarmSessionTitle("Fix the login page"));
    EXPECT_FALSE(isKeepWarmSessionTitle("already done"));
}

TEST(WorkspaceLabel, PathsAndEncodedProjectFolders) {
    struct Case {
        const char* input;
        const char* label;
    };
    for (const Case& c : {Case{"/Users/x/Documents/acme", "acme"}, Case{"/Users/x/Documents/acme/", "acme"},
                          Case{"-Users-x-Documents-GitHub-acme-widgets", "acme-widgets"},
                          Case{"-Users-x-Documents-github-acme-widgets", "acme-widgets"},
                          Case{"-Users-x-Documents-kiv-glasses-server", "kiv-glasses"},
                          Case{"-Users-x-scratch", "-Users-x-scratch"}, Case{"", ""}, Case{"   ", ""},
                          Case{"D:\\OneDrive\\16 - Obsidian\\01 Claude Home", "01 Claude Home"},
                          Case{"C:/work/repo/", "repo"}, Case{"D:\\", "D:"},
                          // A credential as the encoding writes it: its blank, "=" or ":" a "-".
                          Case{"-Users-x-Documents-GitHub-proj-Bearer-Q1w2E3r4T5y6U7i8O9p0", "proj-[redacted]"},
                          Case{"-Users-x-GitHub-KIV-API-TOKEN-f00dfeed0123456789", "[redacted]"},
                          Case{"-Users-x-GitHub-x-kiv-token--f00dfeed0123456789", "[redacted]"},
                          // As written, in a path, it is the redaction's own.
                          Case{"/Users/x/proj Bearer Q1w2E3r4T5y6U7i8O9p0", "proj [redacted]"},
                          Case{"-Users-x-GitHub-bearer-of-news", "bearer-of-news"}}) {
        EXPECT_EQ(workspaceLabel(c.input), c.label) << c.input;
    }
}

// A project folder is read below the home folder its tool's folder lies in; the rules that
// shorten a name keep their labels, and no encoded name is left as the label.
TEST(ProjectFolderLabel, TheEncodedPathIsReadFromTheFolder) {
    struct Case {
        const char* folder;
        const char* label;
    };
    for (const Case& c : {Case{"/home/mara/.claude/projects/-home-mara--openclaw-workspace", "openclaw-workspace"},
                          Case{"/home/mara/.claude/projects/-home-mara-work-tool", "work-tool"},
                          Case{"/home/mara/.claude/projects/-home-mara", "mara"},
                          Case{"/home/mara/.cursor/projects/-srv-builds-app", "srv-builds-app"},
                          Case{"/home/mara/.claude/projects/-home-mara-Documents-GitHub-acme-widgets", "acme-widgets"},
                          Case{"/home/mara/.claude/projects/-home-mara-kiv-glasses-server", "kiv-glasses"},
                          Case{"/home/mara/.claude/projects/workspace", "workspace"},
                          Case{"/home/mara.old/.claude/projects/-home-mara-old-notes", "notes"},
                          // A credential in the project's name, as the encoding writes it.
                          Case{"/home/mara/.claude/projects/-home-mara-proj-Bearer-Q1w2E3r4T5y6U7i8O9p0", "proj-[redacted]"},
                          Case{"/home/mara/.claude/projects/-home-mara-KIV-API-TOKEN-f00dfeed0123456789", "[redacted]"},
                          Case{"/home/mara/.claude/projects/-home-mara-work-KIV-GLASSES-TOKEN-f00dfeed", "work-[redacted]"},
                          Case{"/home/mara/.cursor/projects/home-mara-x-kiv-token--f00dfeed0123456789", "home-mara-[redacted]"},
                          Case{"/home/mara/.claude/projects/-home-mara-sk-ant-api03-Zq8xW2mN4vB6nR1tY5uI9oP3", "[redacted]"}}) {
        EXPECT_EQ(projectFolderLabel(c.folder), c.label) << c.folder;
    }
}

TEST(AgentSessionDroppedProjection, ReadsLenientNonNegativeCounts) {
    EXPECT_EQ(agentSessionDroppedProjection(json::object()), noDroppedCounts());
    const json reply{{"dropped", {{"age", 3}, {"limit", 2.9}, {"oversized", "4"}, {"extra", 9}}}};
    EXPECT_EQ(agentSessionDroppedProjection(reply), (DroppedCounts{{"age", 3}, {"limit", 2}, {"oversized", 4}}));
    const json negative{{"dropped", {{"age", -3}, {"limit", 1e300}, {"oversized", "4x"}}}};
    EXPECT_EQ(agentSessionDroppedProjection(negative), noDroppedCounts());
}

TEST(SessionIdsMatch, EqualOrAShapedPrefix) {
    struct Case {
        const char* first;
        const char* second;
        bool match;
    };
    for (const Case& c : {Case{"abcdef12-3456-7890-abcd-ef1234567890", "ABCDEF12", true},
                          Case{" abcdef12\n", "abcdef12-3456", true}, Case{"same", "same", true},
                          Case{"a", "abcdef12-3456", false}, Case{"abcdef1", "abcdef12-3456", false},
                          Case{"", "", false}, Case{"", "abc", false}, Case{"abcdef12", "abcdef13", false}}) {
        EXPECT_EQ(sessionIdsMatch(c.first, c.second), c.match) << c.first << " / " << c.second;
    }
}

}  // namespace
