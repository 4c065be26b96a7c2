/*
 * Checks the rules tied to a pose: its names, its fallback order, its timing and size, and which
 * pose a set of sessions or a file name leads to. Most tests are tables of inputs with the
 * expected answer, run through one function at a time. The functions take plain values and the
 * tests share no state, so rows can be added or reordered freely. The last test covers the lenient
 * reading of JSON numbers and the percent scale.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

#include "models/json/json_value.h"
#include "pet_sprites/pet_sprite_pose.h"

namespace {

using P = PetSpritePose;
namespace Poses = PetSpritePoses;

TEST(PetSpritePose, rawValuesAreExactAndCaseSensitive) {
    EXPECT_EQ(Poses::fromRawValue(QStringLiteral("working")), P::working);
    EXPECT_EQ(Poses::fromRawValue(QStringLiteral("Idle")), std::nullopt);
    // Titles are separate from raw values: working is shown as "Running", yet "running" is not a
    // name that can be read back.
    EXPECT_EQ(Poses::fromRawValue(QStringLiteral("running")), std::nullopt);
    EXPECT_EQ(Poses::fromRawValue(QStringLiteral(" idle")), std::nullopt);
    for (P pose : Poses::allCases()) {
        EXPECT_EQ(Poses::fromRawValue(Poses::rawValue(pose)), pose);
    }
    EXPECT_EQ(Poses::title(P::working), QStringLiteral("Running"));
    EXPECT_EQ(Poses::title(P::trio), QStringLiteral("Three"));
    EXPECT_EQ(Poses::title(P::done), QStringLiteral("Success"));
    EXPECT_EQ(Poses::detail(P::swarm), QStringLiteral("Four or more. Five-gizmo swarm."));
}

TEST(PetSpritePose, liveAndCatalogListsHoldEachPoseOnce) {
    QList<P> both = Poses::liveCases() + Poses::catalogCases();
    // Sixteen entries that are still sixteen as a set mean no pose is repeated within a list or
    // shared between the two. With six in the catalogue, ten are live.
    EXPECT_EQ(both.size(), 16);
    EXPECT_EQ(QSet<P>(both.begin(), both.end()).size(), 16);
    EXPECT_EQ(Poses::catalogCases(), (QList<P>{P::thinking, P::reading, P::writing, P::searching, P::grepping, P::stopped}));
    EXPECT_EQ(Poses::coreStateCells()[6], (PetSpriteCell{P::working, 6}));
    EXPECT_EQ(Poses::coreStateCells()[7], (PetSpriteCell{P::waiting, 7}));
    EXPECT_EQ(Poses::fallbackPoses(P::trio), (QList<P>{P::swarm, P::duel, P::working, P::idle}));
}

struct IntervalCase {
    P pose;
    int frames;
    double seconds;
};

TEST(PetSpritePose, frameIntervalStretchesShortStripsOnly) {
    // Stretching keeps the length of a loop: working takes 16 * 0.10 = 1.6 seconds, and 8 frames
    // at 0.20 take the same; idle goes from 8 * 0.28 to 4 * 0.56. Longer strips are not sped up,
    // and a count of zero or less gets the plain interval instead of a division by it.
    const IntervalCase cases[] = {{P::working, 16, 0.10}, {P::working, 20, 0.10}, {P::working, 8, 0.20},
                                  {P::working, 0, 0.10},  {P::working, -3, 0.10}, {P::attention, 3, 0.28},
                                  {P::idle, 8, 0.28},     {P::idle, 4, 0.56}};
    for (const IntervalCase& row : cases) {
        EXPECT_NEAR(Poses::frameInterval(row.pose, row.frames), row.seconds, 1e-12)
            << Poses::rawValue(row.pose).toStdString() << " " << row.frames;
    }
}

TEST(PetSpritePose, sizeRulesRoundHalfAwayAndClampAspects) {
    EXPECT_EQ(Poses::spriteWidth(P::idle, 64), 64);
    // Patrol is 2.6 times as wide as high: 64 * 2.6 = 166.4, rounded to 166.
    EXPECT_EQ(Poses::spriteWidth(P::patrol, 64), 166);
    for (P pose : Poses::allCases()) {
        EXPECT_EQ(Poses::spriteHeight(pose, 64, 1.5), 96);
    }
    // Art of aspect 2.0 would be 128 wide, but idle is held to about 1.4, giving 90, while duel
    // may have the full 128. At the narrow end idle stops at about 0.6 and duel at 0.75. An aspect
    // of zero or NaN counts as none and falls back to the pose's own width.
    EXPECT_EQ(Poses::renderSize(P::idle, 64, 1, 2.0), QSizeF(90, 64));
    EXPECT_EQ(Poses::renderSize(P::duel, 64, 1, 2.0), QSizeF(128, 64));
    EXPECT_EQ(Poses::renderSize(P::idle, 64, 1, 0.3), QSizeF(38, 64));
    EXPECT_EQ(Poses::renderSize(P::duel, 64, 1, 0.3), QSizeF(48, 64));
    EXPECT_EQ(Poses::renderSize(P::duel, 64, 1, 0.0), QSizeF(166, 64));
    EXPECT_EQ(Poses::renderSize(P::idle, 64, 1, std::nan("")), QSizeF(64, 64));
    EXPECT_EQ(Poses::renderSize(P::patrol, 64), QSizeF(166, 64));
}

TEST(PetSpritePose, fittedCharacterScaleTakesTheTighterRoomButNeverBelowOne) {
    const QSizeF chrome(36, 60);
    // Chrome is taken off the room first, leaving 264 by 140. Idle is limited by height, 140 / 64
    // = 2.1875; patrol by width, using the unrounded 166.4.
    EXPECT_DOUBLE_EQ(Poses::fittedCharacterScale(P::idle, 3.0, 64, std::nullopt, QSizeF(300, 200), chrome), 2.1875);
    EXPECT_DOUBLE_EQ(Poses::fittedCharacterScale(P::patrol, 3.0, 64, std::nullopt, QSizeF(300, 200), chrome),
                     264.0 / 166.4);
    // The room left here is 4 by -20, so the quotient would be tiny or negative; the result stops
    // at 1.0.
    EXPECT_DOUBLE_EQ(Poses::fittedCharacterScale(P::idle, 3.0, 64, std::nullopt, QSizeF(40, 40), chrome), 1.0);
    EXPECT_DOUBLE_EQ(Poses::fittedCharacterScale(P::patrol, 3.0, 64, std::nullopt, QSizeF(40, 40), chrome), 1.0);
}

struct ResolveCase {
    int sessions, working, waiting;
    std::optional<QString> focus;
    bool completing, attention, errored;
    P expected;
};

TEST(PetSpritePose, resolvePicksThePoseForTheLiveSessions) {
    // The rows also fix the precedence. An error, from the flag or the exact focus text "error",
    // beats attention, attention beats completing, and waiting beats completing. Two sessions that
    // both wait stay waiting, while one working and one waiting make a duel.
    const ResolveCase cases[] = {
        {0, 0, 0, std::nullopt, false, false, false, P::idle},
        {3, 0, 0, std::nullopt, false, false, false, P::patrol},
        {1, 1, 0, std::nullopt, false, false, false, P::working},
        {2, 0, 2, std::nullopt, false, false, false, P::waiting},
        {2, 1, 1, std::nullopt, false, false, false, P::duel},
        {3, 2, 1, std::nullopt, false, false, false, P::trio},
        {5, 5, 0, std::nullopt, false, false, false, P::swarm},
        {1, 0, 1, std::nullopt, true, false, false, P::waiting},
        {1, 0, 0, std::nullopt, true, false, false, P::done},
        {1, 0, 0, QStringLiteral("error"), true, true, false, P::error},
        {1, 0, 0, QStringLiteral("Error"), false, false, false, P::patrol},
        {1, 0, 0, std::nullopt, true, true, false, P::attention},
        {1, 1, 0, std::nullopt, false, false, true, P::error},
    };
    for (const ResolveCase& row : cases) {
        const P pose = Poses::resolve(row.sessions, row.working, row.waiting, row.focus, row.completing, row.attention,
                                      row.errored);
        EXPECT_EQ(pose, row.expected) << row.sessions << row.working << row.waiting;
        // The last argument asks for the calm form, in which everything but error and attention
        // becomes idle.
        const P calm = Poses::resolve(row.sessions, row.working, row.waiting, row.focus, row.completing,
                                      row.attention, row.errored, true);
        EXPECT_EQ(calm, row.expected == P::error || row.expected == P::attention ? row.expected : P::idle);
    }
}

TEST(PetSpritePose, matchingReadsArtFileNamesInTableOrder) {
    // Matching ignores case, and the first table entry that fits wins: "03-gizmo-idle-strip" is
    // duel although it also contains "idle-strip". Board names give no pose even when they contain
    // "01-idle", since a board holds several.
    const std::pair<const char*, std::optional<P>> cases[] = {
        {"Hero-02-Search.PNG", P::waiting},      {"pet-core-agent-states-alpha.png", std::nullopt},
        {"my-idle-strip.png", P::idle},          {"idle.png", std::nullopt},
        {"05-success-done.png", P::done},        {"03-gizmo-idle-strip.png", P::duel},
        {"x-glowblade-run.png", P::working},     {"multi-session-escalation-01-idle.png", std::nullopt},
        {"fight-strip.webp", P::swarm},
    };
    for (const auto& [name, pose] : cases) {
        EXPECT_EQ(Poses::matching(QString::fromLatin1(name)), pose) << name;
    }
}

TEST(PetSpritePose, jsonIntCutsTowardZeroAndFallsBackOnOtherKinds) {
    const auto parsed = JSONValue::fromJson(
        QJsonDocument::fromJson(R"([6, 6.0, 7.9, -2.5, true, false, "6", null, [], {}])").array());
    // 42 cannot come from any of the inputs, so it marks exactly where the fallback was used. Text
    // that looks like a number is not converted, but booleans count as 1 and 0.
    const QList<int> expected = {6, 6, 7, -2, 1, 0, 42, 42, 42, 42};
    const JSONArray& values = *parsed.arrayValue();
    for (qsizetype i = 0; i < values.size(); ++i) {
        EXPECT_EQ(petSpriteJSONInt(&values[i], 42), expected[i]) << i;
    }
    EXPECT_EQ(petSpriteJSONInt(nullptr, 42), 42);
    // Percent becomes a factor held between 1.0 and 6.0, so 20 is raised to 1.0 and 900 lowered to
    // 6.0.
    EXPECT_DOUBLE_EQ(PetCharacterScale::factor(100), 1.0);
    EXPECT_DOUBLE_EQ(PetCharacterScale::factor(20), 1.0);
    EXPECT_DOUBLE_EQ(PetCharacterScale::factor(250), 2.5);
    EXPECT_DOUBLE_EQ(PetCharacterScale::factor(900), 6.0);
}

}  // namespace
