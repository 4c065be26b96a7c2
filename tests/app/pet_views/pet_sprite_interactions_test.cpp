// The sprite's double click over the two lists, its help text and its motion menu.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QMenu>
#include <QMimeData>

#include "pet/views/sprite/pet_sprite_interactions.h"

namespace {

// Exercises the rules behind the sprite as direct calls without a sprite on screen: which lists a
// double click leaves open, what the help text says, how the menu reacts and which dropped file is
// taken. Flags, sessions and mime data go in as values, and the result or the callbacks' records
// are compared, so the tests share no state.
ClaudeSession interactionsSession(const QString& provider, const QString& state) {
    ClaudeSession session;
    session.id = provider + QStringLiteral(":abc");
    session.sessionId = QStringLiteral("abc");
    session.provider = provider;
    session.state = state;
    return session;
}

TEST(PetSpriteInteractionsTest, DoubleClickClosesOpenListsOrReopensTheLastOneThatHasSomething) {
    using Tab = PetListTab;
    // The flags hold, in order, whether the session list is open, whether the finished list is
    // open, and which tab to reopen.
    struct ToggleCase {
        const char* name;
        PetListFlags current;
        bool hasSessions;
        bool hasFinished;
        PetListFlags next;
    };
    // Anything open is closed first, and the tab becomes done if the finished list was among it,
    // otherwise running. With both closed, the remembered tab opens if it has content and the
    // other one if not. That fallback leaves the tab alone: done with no finished sessions opens
    // the session list and still says done.
    const ToggleCase cases[] = {
        {"session list closes", {true, false, Tab::running}, true, true, {false, false, Tab::running}},
        {"finished list closes and is remembered", {false, true, Tab::running}, true, true, {false, false, Tab::done}},
        {"both close as finished", {true, true, Tab::running}, true, true, {false, false, Tab::done}},
        {"reopens the session list", {false, false, Tab::running}, true, true, {true, false, Tab::running}},
        {"reopens the finished list", {false, false, Tab::done}, true, true, {false, true, Tab::done}},
        {"finished list empty: sessions", {false, false, Tab::done}, true, false, {true, false, Tab::done}},
        {"no sessions: finished", {false, false, Tab::running}, false, true, {false, true, Tab::running}},
        {"nothing to open", {false, false, Tab::done}, false, false, {false, false, Tab::done}},
    };
    for (const ToggleCase& c : cases)
        EXPECT_EQ(PetSpriteInteractions::toggledLists(c.current, c.hasSessions, c.hasFinished), c.next) << c.name;
}

TEST(PetSpriteInteractionsTest, HelpNamesPoseStateAndProviderThenTheWayToTheLists) {
    // Pose and state are separate parts, so "Running" appears twice when both read the same. The
    // last argument adds the double-click part, and without a session only the pose is named.
    EXPECT_EQ(PetSpriteInteractions::spriteHelp(PetSpritePose::working, interactionsSession("codex", "running"), true),
              QStringLiteral("Running \u00b7 Running \u00b7 Codex \u00b7 double-click for the session list \u00b7 "
                             "right-click to hide or calm it"));
    EXPECT_EQ(PetSpriteInteractions::spriteHelp(PetSpritePose::idle, std::nullopt, false),
              QStringLiteral("Idle \u00b7 right-click to hide or calm it"));
    EXPECT_EQ(PetSpriteInteractions::spriteHelp(PetSpritePose::waiting, interactionsSession("claude", "waiting"),
                                                false),
              QStringLiteral("Waiting \u00b7 Waiting \u00b7 Claude \u00b7 right-click to hide or calm it"));
}

TEST(PetSpriteInteractionsTest, MenuKeepsOneMotionOnAndHidesThePet) {
    QMenu menu;
    QList<PetMotion> chosen;
    int hidden = 0;
    PetSpriteInteractions::fillSpriteMenu(
        menu, PetMotion::full, [&](PetMotion motion) { chosen << motion; }, [&] { ++hidden; });
    const QList<QAction*> actions = menu.actions();
    // Three motions, a separator and the hide entry; the checks below rely on these positions.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Full motion"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Calm motion"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("No motion"));
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_EQ(actions[4]->text(), QStringLiteral("Hide pet"));
    EXPECT_TRUE(actions[0]->isChecked());

    // Triggering an entry both reports the motion and moves the check mark, since only one motion
    // can be on.
    actions[2]->trigger();
    EXPECT_EQ(chosen, QList<PetMotion>{PetMotion::still});
    EXPECT_TRUE(actions[2]->isChecked());
    EXPECT_FALSE(actions[0]->isChecked());
    // Choosing it again leaves it on and asks for nothing.
    actions[2]->trigger();
    EXPECT_TRUE(actions[2]->isChecked());
    EXPECT_EQ(chosen.size(), 1);

    actions[4]->trigger();
    EXPECT_EQ(hidden, 1);
}

}  // namespace

namespace {

TEST(PetSpriteInteractionsTest, DropTakesTheFirstLocalFileAndRefusesTextAndWebLinks) {
    struct DropCase {
        const char* name;
        QList<QUrl> urls;
        QString text;
        std::optional<QString> file;
    };
    // Web links are skipped rather than ending the search, so a link followed by a file still
    // yields the file. Plain text is refused even when it looks like a path.
    const DropCase cases[] = {
        {"two files", {QUrl::fromLocalFile("/tmp/a.png"), QUrl::fromLocalFile("/tmp/b.png")}, {}, "/tmp/a.png"},
        {"web link", {QUrl("https://example.com/cat.png")}, {}, std::nullopt},
        {"link then file", {QUrl("https://example.com/x"), QUrl::fromLocalFile("/tmp/c.gif")}, {}, "/tmp/c.gif"},
        {"text", {}, "/tmp/a.png", std::nullopt},
    };
    for (const DropCase& c : cases) {
        QMimeData data;
        // An empty field is not set at all, so the data lacks that format just as a drag without
        // it would.
        if (!c.urls.isEmpty()) data.setUrls(c.urls);
        if (!c.text.isEmpty()) data.setText(c.text);
        EXPECT_EQ(PetSpriteInteractions::droppedFile(&data), c.file) << c.name;
    }
    // Missing mime data gives no file instead of being dereferenced.
    EXPECT_EQ(PetSpriteInteractions::droppedFile(nullptr), std::nullopt);
}

}  // namespace
