// "check-app-update": the outcome of each kind of feed as a table, then the fetch itself against
// the local HTTPS fake: which addresses are read at all, which answers count as a feed, redirects
// followed only to https, and a plain http feed that never receives a byte.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "frame/kiv_control_helper.h"
#include "outside_https_fake.h"
#include "updates/update_check_command.h"

namespace {

using nlohmann::json;

// The listing most cases start from. Its build of 500 is the number the current builds 499, 500
// and 501 are set around.
const json kListing = {{"version", "2.0.0"}, {"build", 500}, {"url", "https://example.invalid/a.zip"}};
// Building in place makes the braces plainly those of the JSON object and not of the optional
// around it. The minBuild equals the listing's build, so 499 and 500 fall on either side of both
// limits.
const std::optional<json> kNotice(std::in_place,
                                  json{{"id", "n-7"}, {"title", "Heads up"}, {"body", "Read me"}, {"minBuild", 500}});

// The beta channel is present in each feed with a far higher build, so reading the wrong channel
// would upset the expected results. A notice or kill switch that is not given leaves its key out
// altogether, rather than null.
json feedWith(json stable, std::optional<json> notice = std::nullopt, std::optional<json> killSwitch = std::nullopt) {
    json feed{{"channels", {{"stable", std::move(stable)}, {"beta", {{"build", 9999}}}}}};
    if (notice) feed["notice"] = *notice;
    if (killSwitch) feed["killSwitch"] = *killSwitch;
    return feed;
}

// Replaces or adds members of the usual listing but cannot remove one, which is why the case
// without a url writes its listing out in full.
json listingWith(const json& changes) {
    json listing = kListing;
    listing.update(changes);
    return listing;
}

// One row of the table: a feed and the running build go in, and the reason, message and detail
// keys should come out. An empty expected object or absent list adds no check beyond those made
// for every row.
struct FeedCase {
    const char* name;
    std::optional<json> feed;
    std::int64_t currentBuild;
    const char* reason;
    const char* message;
    // Keys that must be in the details beyond the four that always are, with their values.
    json expected;
    std::vector<const char*> absent;
};

// Calls the reply builder directly with a feed already parsed, or with none, so nothing is fetched
// and only the decision is tested.
TEST(AppUpdateCheck, EachKindOfFeedGivesItsReasonMessageAndKeys) {
    const json listingKeys = {{"latestVersion", "2.0.0"}, {"latestBuild", 500}, {"url", "https://example.invalid/a.zip"}};
    const json noticeKeys = {{"noticeId", "n-7"}, {"noticeTitle", "Heads up"}, {"noticeBody", "Read me"}};
    // The updateAvailable flag is added to a copy, since the same listing keys are also expected
    // in replies that offer no update.
    json newer = listingKeys;
    newer["updateAvailable"] = true;
    json withNotice = listingKeys;
    withNotice.update(noticeKeys);
    json optionalKeys = listingKeys;
    optionalKeys.update({{"sha256", "AB12"}, {"notes", "Fixes"}, {"minMacOS", "99.0"}});
    // A paused check still passes on the notice but not the listing, so these keys start from the
    // notice and the row lists latestBuild as absent.
    json killed = noticeKeys;
    killed["killSwitch"] = true;

    // The build alone decides: 499 against 500 is newer, while 500 against 500 is up to date even
    // though the version reads 9.9. A build of 500.0 counts as a number, but 4.5 or the text "42"
    // makes the listing malformed. A notice shows from its minBuild on, so at 500 but not at 499,
    // and a minBuild given as text sets no limit. Only a true boolean turns the kill switch on.
    const FeedCase cases[] = {
        {"no feed", std::nullopt, 7, "unreachable", "Update check unavailable", json::object(), {"latestBuild", "noticeId"}},
        {"newer build", feedWith(kListing), 499, "newer", "Update available: 2.0.0", newer, {"killSwitch"}},
        {"same build, other version", feedWith(listingWith({{"version", "9.9"}})), 500, "upToDate",
         "Kiv Control is up to date", {{"updateAvailable", false}, {"latestVersion", "9.9"}}, {}},
        {"lower build", feedWith(kListing), 501, "upToDate", "Kiv Control is up to date", listingKeys, {}},
        {"no build given counts as zero", feedWith(listingWith({{"build", 1}})), 0, "newer", "Update available: 2.0.0", json::object(), {}},
        {"build as a whole double", feedWith(listingWith({{"build", 500.0}})), 400, "newer", "Update available: 2.0.0", json::object(), {}},
        {"build as text", feedWith(listingWith({{"build", "42"}})), 0, "malformed", "Update check unavailable", json::object(), {"latestBuild"}},
        {"fractional build", feedWith(listingWith({{"build", 4.5}})), 0, "malformed", "Update check unavailable", json::object(), {}},
        {"no url", feedWith(json{{"version", "2"}, {"build", 5}}), 0, "malformed", "Update check unavailable", json::object(), {}},
        {"no channels", json{{"notice", *kNotice}}, 500, "malformed", "Update check unavailable", noticeKeys, {"latestBuild"}},
        {"notice at its lowest build", feedWith(kListing, kNotice), 500, "upToDate", "Kiv Control is up to date", withNotice, {}},
        {"notice below its lowest build", feedWith(kListing, kNotice), 499, "newer", "Update available: 2.0.0", json::object(), {"noticeId", "noticeTitle", "noticeBody"}},
        {"notice without body", feedWith(kListing, json{{"id", "x"}, {"title", "t"}}), 600, "upToDate", "Kiv Control is up to date", json::object(), {"noticeId"}},
        {"notice with a text minBuild", feedWith(kListing, json{{"id", "x"}, {"title", "t"}, {"body", "b"}, {"minBuild", "900"}}), 0, "newer",
         "Update available: 2.0.0", {{"noticeId", "x"}}, {}},
        {"kill switch", feedWith(kListing, kNotice, json{{"disableAutoUpdate", true}}), 600, "killSwitch",
         "Update checks paused by publisher", killed, {"latestBuild"}},
        {"kill switch off", feedWith(kListing, std::nullopt, json{{"disableAutoUpdate", false}}), 1, "newer", "Update available: 2.0.0", json::object(), {"killSwitch"}},
        {"kill switch as text", feedWith(kListing, std::nullopt, json{{"disableAutoUpdate", "true"}}), 1, "newer", "Update available: 2.0.0", json::object(), {"killSwitch"}},
        {"optional members passed on", feedWith(listingWith({{"sha256", "AB12"}, {"notes", "Fixes"}, {"minMacOS", "99.0"}})), 900, "upToDate",
         "Kiv Control is up to date", optionalKeys, {}},
        {"optional members of another type", feedWith(listingWith({{"sha256", 12}, {"notes", json::array()}})), 900, "upToDate",
         "Kiv Control is up to date", json::object(), {"sha256", "notes", "minMacOS"}},
    };
    for (const auto& testCase : cases) {
        const auto reply = appUpdateCheckReply(testCase.feed, "1.0", testCase.currentBuild, "https://feed.invalid/a.json");

        EXPECT_EQ(reply.message, testCase.message) << testCase.name;
        const auto& details = reply.details;
        EXPECT_EQ(details.at("reason"), testCase.reason) << testCase.name;
        EXPECT_EQ(details.at("currentVersion"), "1.0") << testCase.name;
        EXPECT_EQ(details.at("currentBuild"), testCase.currentBuild) << testCase.name;
        EXPECT_EQ(details.at("source"), "https://feed.invalid/a.json") << testCase.name;
        // The flag must be true for the reason "newer" and false for the others. The conversion to
        // std::string makes this compare text, where two char pointers would compare addresses.
        EXPECT_EQ(details.at("updateAvailable"), std::string(testCase.reason) == "newer") << testCase.name;
        // A missing key yields a null value here, so it is reported as a mismatch under the case's
        // name instead of throwing and ending the loop.
        for (const auto& [key, value] : testCase.expected.items()) EXPECT_EQ(details.value(key, json()), value) << testCase.name << " " << key;
        for (const char* key : testCase.absent) EXPECT_FALSE(details.contains(key)) << testCase.name << " " << key;
    }
}

// A plain TCP listener that only counts the connections it was offered.
class ConnectionCounter {
public:
    // The port is left at zero so that the system picks a free one, which getsockname then reads
    // back. The listener is non-blocking so that offered() can return once no connection is
    // waiting. Nothing needs to accept meanwhile, because the system completes connections and
    // queues them.
    ConnectionCounter() {
        descriptor_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(descriptor_, reinterpret_cast<sockaddr*>(&address), length);
        listen(descriptor_, 8);
        getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ConnectionCounter() { close(descriptor_); }
    // A copy would close the same descriptor a second time.
    ConnectionCounter(const ConnectionCounter&) = delete;
    ConnectionCounter& operator=(const ConnectionCounter&) = delete;

    int port() const { return port_; }
    // Accepts and closes waiting connections until accept fails, which on this non-blocking socket
    // is what happens when the queue is empty. The queue is drained by counting, so a second call
    // reports only connections made since the first.
    int offered() const {
        int count = 0;
        for (int accepted; (accepted = accept(descriptor_, nullptr, nullptr)) >= 0; ++count) close(accepted);
        return count;
    }

private:
    int descriptor_ = -1;
    int port_ = 0;
};

// Runs the real helper against the fake server. The home is declared before the server because the
// server's folder lies inside it, and members are built in that order and destroyed in reverse.
class AppUpdateFeedFetch : public ::testing::Test {
protected:
    TempHome home;
    OutsideHTTPSFake feeds{home.path() / "feeds"};

    // Runs as build 100, below the listing's 500, so a feed that was read gives "newer". Exit
    // status 0 is expected of every check made here, even one whose feed cannot be reached; the
    // outcome is in the reply.
    json check(const Arguments& extra, Environment environment) const {
        Arguments args{"check-app-update", "--current-version", "1.0", "--current-build", "100"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto run = runHelper(args, environment);
        EXPECT_EQ(run.exitStatus, 0) << run.standardOutput;
        return outsideReplyOf(run);
    }
    json check(const Arguments& extra) const { return check(extra, feeds.environment(home)); }
};

// The 404 and 500 answers carry a perfectly good feed, so it is the status that rules them out. An
// object without channels does count as a feed, and so ends as "malformed" rather than
// "unreachable".
TEST_F(AppUpdateFeedFetch, OnlyAWholeJSONObjectAnsweredWithStatus200IsAFeed) {
    const struct {
        json route;
        const char* reason;
    } cases[] = {
        {{{"status", 200}, {"body", feedWith(kListing).dump()}}, "newer"},
        {{{"status", 200}, {"body", "[1,2]"}}, "unreachable"},
        {{{"status", 200}, {"body", "{\"channels\":"}}, "unreachable"},
        {{{"status", 200}, {"body", ""}}, "unreachable"},
        {{{"status", 404}, {"body", feedWith(kListing).dump()}}, "unreachable"},
        {{{"status", 304}}, "unreachable"},
        {{{"status", 500}, {"body", feedWith(kListing).dump()}}, "unreachable"},
        {{{"status", 200}, {"body", json{{"other", 1}}.dump()}}, "malformed"},
    };
    for (const auto& testCase : cases) {
        feeds.answer("/control/appcast.json", testCase.route);
        const auto reply = check({"--appcast-url", feeds.url("/control/appcast.json")});
        EXPECT_EQ(reply.at("details").at("reason"), testCase.reason) << testCase.route.dump();
        EXPECT_EQ(reply.at("ok"), true);
    }
}

// The counter stands in for a plain http server. Its zero shows that the redirect was dropped
// before any connection, which the reason "unreachable" alone would not prove.
TEST_F(AppUpdateFeedFetch, RedirectsAreFollowedOnlyToHTTPS) {
    ConnectionCounter plain;
    feeds.answer("/control/appcast.json", {{"status", 200}, {"body", feedWith(kListing).dump()}});
    feeds.answer("/moved", {{"status", 301}, {"headers", {{"Location", feeds.url("/control/appcast.json")}}}});
    feeds.answer("/to-http",
                 {{"status", 302}, {"headers", {{"Location", "http://127.0.0.1:" + std::to_string(plain.port()) + "/a.json"}}}});

    EXPECT_EQ(check({"--appcast-url", feeds.url("/moved")}).at("details").at("reason"), "newer");
    EXPECT_EQ(check({"--appcast-url", feeds.url("/to-http")}).at("details").at("reason"), "unreachable");
    EXPECT_EQ(plain.offered(), 0);
    // The list covers both checks in order: the first asks for the moved address and then its
    // target, the second only for the address that redirects to http.
    EXPECT_EQ(feeds.requestedPaths(), (std::vector<std::string>{"/moved", "/control/appcast.json", "/to-http"}));
}

TEST_F(AppUpdateFeedFetch, APlainHTTPFeedIsNeverSentAByte) {
    ConnectionCounter plain;
    const auto address = "http://127.0.0.1:" + std::to_string(plain.port()) + "/control/appcast.json";

    const auto reply = check({"--appcast-url", address});

    EXPECT_EQ(reply.at("details").at("reason"), "unreachable");
    // The reply still names the address that was asked for, although it was refused.
    EXPECT_EQ(reply.at("details").at("source"), address);
    EXPECT_EQ(plain.offered(), 0);
}

TEST_F(AppUpdateFeedFetch, TheAddressComesFromTheOptionThenTheEnvironmentAndAnEmptyOptionStillWins) {
    feeds.answer("/from-env.json", {{"status", 200}, {"body", feedWith(kListing).dump()}});
    auto environment = feeds.environment(home);
    environment["KIV_APPCAST_URL"] = feeds.url("/from-env.json");

    const auto fromEnvironment = check({}, environment);
    EXPECT_EQ(fromEnvironment.at("details").at("source"), feeds.url("/from-env.json"));
    EXPECT_EQ(fromEnvironment.at("details").at("reason"), "newer");

    // The environment still names a feed that works, so falling back to it would give "newer" and
    // a second entry in the requested paths checked below.
    const auto empty = check({"--appcast-url", ""}, environment);
    EXPECT_EQ(empty.at("details").at("source"), "");
    EXPECT_EQ(empty.at("details").at("reason"), "unreachable");
    EXPECT_EQ(feeds.requestedPaths(), std::vector<std::string>{"/from-env.json"});
}

TEST_F(AppUpdateFeedFetch, AFileFeedIsReadOnlyUnderATestHome) {
    const auto feedFile = home.path() / "appcast.json";
    writeFile(feedFile, feedWith(kListing, kNotice).dump());
    writeFile(home.path() / "array.json", "[]");
    EXPECT_EQ(check({"--appcast-url", "file://" + feedFile.string()}).at("details").at("reason"), "newer");
    EXPECT_EQ(check({"--appcast-url", "file://" + (home.path() / "missing.json").string()}).at("details").at("reason"),
              "unreachable");
    // This file exists and is valid JSON, but an array is not a feed, so it ends just like the
    // missing file.
    EXPECT_EQ(check({"--appcast-url", "file://" + (home.path() / "array.json").string()}).at("details").at("reason"),
              "unreachable");

    // The variable is removed in case the test run itself has it set. The same file is then
    // refused to one helper and read by the other, which leaves the environment as the cause.
    auto outside = currentProcessEnvironment();
    outside.erase("KIV_CONTROL_TEST_HOME");
    KivControlHelper userHelper(outside);
    EXPECT_EQ(fetchAppcast(userHelper, "file://" + feedFile.string()), std::nullopt);
    KivControlHelper testHelper(feeds.environment(home));
    EXPECT_NE(fetchAppcast(testHelper, "file://" + feedFile.string()), std::nullopt);
}

TEST_F(AppUpdateFeedFetch, TheRunningBuildIsADecimalIntegerOrZero) {
    const auto feedFile = home.path() / "appcast.json";
    writeFile(feedFile, feedWith(kListing).dump());
    // "+499" is read as 499, but "12abc" gives 0 and not 12. In the last row another option stands
    // where the number should be, which also gives 0. All three lie below 500, so each reply is
    // "newer".
    const std::pair<Arguments, std::int64_t> cases[] = {
        {{"--current-build", "+499"}, 499},
        {{"--current-build", "12abc"}, 0},
        {{"--current-build", "--current-version", "3"}, 0},
    };
    for (const auto& [args, build] : cases) {
        // The arguments are built here and not through check(), which would already have put a
        // --current-build of 100 in front.
        Arguments all{"check-app-update"};
        all.insert(all.end(), args.begin(), args.end());
        all.insert(all.end(), {"--appcast-url", "file://" + feedFile.string()});
        const auto reply = outsideReplyOf(runHelper(all, feeds.environment(home)));
        EXPECT_EQ(reply.at("details").at("currentBuild"), build) << args[1];
        EXPECT_EQ(reply.at("details").at("reason"), "newer") << args[1];
    }
}

TEST_F(AppUpdateFeedFetch, OnlyASchemeWrittenExactlyHTTPSIsFetched) {
    feeds.answer("/control/appcast.json", {{"status", 200}, {"body", feedWith(kListing).dump()}});
    auto upper = feeds.url("/control/appcast.json");
    // Only the five letters of the scheme change; host, port and path still lead to a feed that
    // would answer. An archive address is treated less strictly, as the address rule's own test
    // accepts the upper case scheme there.
    upper.replace(0, 5, "HTTPS");

    EXPECT_EQ(check({"--appcast-url", upper}).at("details").at("reason"), "unreachable");
    EXPECT_EQ(check({"--appcast-url", "ftp://127.0.0.1/control/appcast.json"}).at("details").at("reason"), "unreachable");
    EXPECT_TRUE(feeds.requests().empty());
}

TEST_F(AppUpdateFeedFetch, TheTestAuthorityIsTrustedOnlyUnderATestHome) {
    feeds.answer("/control/appcast.json", {{"status", 200}, {"body", feedWith(kListing).dump()}});
    // This environment differs from the working one only by the erased variable. The address is
    // https and the fake has a good answer ready, so the missing result comes from that one
    // difference.
    auto outside = feeds.environment(home);
    outside.erase("KIV_CONTROL_TEST_HOME");
    KivControlHelper userHelper(outside);

    EXPECT_EQ(fetchAppcast(userHelper, feeds.url("/control/appcast.json")), std::nullopt);
}

}  // namespace
