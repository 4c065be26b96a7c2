// Following one member of the model: the current value at once, every later assignment (equal or
// not), nothing after the subscription is dropped, and a subscription that outlives its member.
#include <gtest/gtest.h>

#include <memory>

#include "controller/core/model_state.h"

namespace {

TEST(PublishedFollowTest, DeliversTheCurrentValueThenEveryAssignmentUntilDropped) {
    // Declared before the member that refers to it, so it is destroyed after it.
    ModelState owner;
    Published<int> member{owner, 1};
    QList<int> seen;
    int changedSignals = 0;
    QObject::connect(&owner, &ModelState::changed, [&] { ++changedSignals; });
    {
        // follow() calls back at once with 1, before any assignment. The subscription ends with
        // this block, which is what stops the delivery.
        PublishedSubscription subscription = member.follow([&](const int& value) { seen << value; });
        member.set(2);
        member.set(2);
        member.set(3);
    }
    member.set(4);
    EXPECT_EQ(seen, (QList<int>{1, 2, 2, 3}));
    // The four assignments 2, 2, 3 and 4 signal once each. The initial value and the start of
    // following signal nothing, and 4 signals although nobody follows any more.
    EXPECT_EQ(changedSignals, 4);
    EXPECT_EQ(member.get(), 4);
}

TEST(PublishedFollowTest, AFollowerSeesTheStoredValueAndMayDropItselfWhileCalled) {
    ModelState owner;
    Published<QString> member{owner, QString()};
    // Held by pointer so that the callback can destroy its own subscription. The first call comes
    // from inside follow(), before the subscription has been assigned, so a reset must wait for a
    // later value.
    auto subscription = std::make_unique<PublishedSubscription>();
    QStringList seen;
    int others = 0;
    *subscription = member.follow([&](const QString& value) {
        // Reading the member inside the callback shows that the value is stored before followers
        // are told: "a/a" and not "/a".
        seen << member.get() + QLatin1Char('/') + value;
        if (value == QLatin1String("stop")) subscription.reset();
    });
    const PublishedSubscription other = member.follow([&](const QString&) { ++others; });
    member.set(QStringLiteral("a"));
    member.set(QStringLiteral("stop"));
    member.set(QStringLiteral("b"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("/"), QStringLiteral("a/a"), QStringLiteral("stop/stop")}));
    // The empty initial value, "a", "stop" and "b" make four. The first follower dropping itself
    // during "stop" does not cost this one its call.
    EXPECT_EQ(others, 4);
}

TEST(PublishedFollowTest, AValueSetWhenReadIsBuiltAtItsFirstReadAndAWatcherDoesNotReadIt) {
    ModelState owner;
    Published<QString, PublishedBuild::whenRead> member{owner, QStringLiteral("initial")};
    int builds = 0;
    int changedSignals = 0;
    int watched = 0;
    QObject::connect(&owner, &ModelState::changed, [&] { ++changedSignals; });
    // Returns a builder that counts its runs. The text is captured by copy, because the builder
    // may run long after this call has returned.
    const auto built = [&](const QString& text) {
        return [&builds, text] {
            ++builds;
            return text;
        };
    };
    const PublishedSubscription watcher = member.watch([&] { ++watched; });
    member.setWhenRead(built(QStringLiteral("first")));
    member.setWhenRead(built(QStringLiteral("second")));
    EXPECT_EQ(builds, 0) << "unread, nothing is built";
    // Two replacements with no read between them leave the count at one, and neither makes the
    // watcher force a build.
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(member.get(), "second");
    // This second read uses the value already built, so the count stays at one. The builder of
    // "first" was replaced and never runs.
    EXPECT_EQ(member->size(), 6);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(changedSignals, 0) << "built like an initial value";

    // Once read, a new value is built at once and told as an assignment.
    member.setWhenRead(built(QStringLiteral("third")));
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(changedSignals, 1);
    EXPECT_EQ(watched, 2);

    // An assignment drops a build still waiting.
    Published<QString, PublishedBuild::whenRead> other{owner, QString()};
    other.setWhenRead(built(QStringLiteral("never")));
    other.set(QStringLiteral("set"));
    EXPECT_EQ(other.get(), "set");
    // Still the two builds of "second" and "third": the waiting builder was discarded without
    // being run.
    EXPECT_EQ(builds, 2);

    // A follower reads the value when it starts following.
    Published<QString, PublishedBuild::whenRead> followed{owner, QString()};
    followed.setWhenRead(built(QStringLiteral("followed")));
    QStringList seen;
    const PublishedSubscription follower = followed.follow([&](const QString& value) { seen << value; });
    EXPECT_EQ(seen, QStringList{QStringLiteral("followed")});
}

TEST(PublishedFollowTest, ASubscriptionMayOutliveItsMember) {
    // Declared outside the block, so it is destroyed after both the member and its owner. Getting
    // through that without a crash is the whole check.
    PublishedSubscription subscription;
    {
        ModelState owner;
        Published<int> member{owner, 0};
        subscription = member.follow([](const int&) {});
    }
    SUCCEED();
}

TEST(PublishedFollowTest, AnEqualValueSetKeepingEqualLeavesTheHeldOneInPlaceAndStillTellsFollowers) {
    ModelState owner;
    Published<QList<int>> member{owner, {1, 2, 3}};
    // Address of the list's buffer. Comparing contents could not tell a kept list from an equal
    // replacement, but the address can.
    const int* held = member->constData();
    int told = 0;
    int changedSignals = 0;
    QObject::connect(&owner, &ModelState::changed, [&] { ++changedSignals; });
    PublishedSubscription subscription = member.follow([&](const QList<int>&) { ++told; });

    member.setKeepingEqual(QList<int>{1, 2, 3});
    EXPECT_EQ(member->constData(), held) << "an equal list replaced the one held";
    member.setKeepingEqual(QList<int>{1, 2, 4});
    EXPECT_EQ(member.get(), (QList<int>{1, 2, 4}));

    EXPECT_EQ(told, 3);  // the first value, then both assignments
    EXPECT_EQ(changedSignals, 2);
}

}  // namespace
