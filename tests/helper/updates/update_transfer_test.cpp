// Where update documents and archives may come from, and where a redirect may lead.

#include <gtest/gtest.h>

#include "frame/kiv_control_helper.h"
#include "support/temp_home.h"
#include "updates/update_transfer.h"

namespace {

// Each case resolves a Location value against the address it came from. An empty result means the
// redirect must not be followed, whether the value leads to another scheme or is not in an
// accepted form.
TEST(UpdateTransferRules, ARedirectIsTakenOnlyToHTTPS) {
    const std::string from = "https://updates.example/control/update.tar.gz";
    struct Case {
        const char* location;
        std::optional<std::string> next;
    };
    // The scheme is matched without regard to case, and an accepted absolute address is returned
    // as written. "//host/path" takes over the https scheme, and "/v2/a.tar.gz" keeps scheme and
    // host while replacing the whole path. A bare "a.tar.gz" is refused and not resolved against
    // the folder "/control/", and so are "https:" without its two slashes and an address holding a
    // blank.
    for (const Case& item :
         std::initializer_list<Case>{{"https://cdn.example/a.tar.gz", "https://cdn.example/a.tar.gz"},
                                     {"HTTPS://cdn.example/a.tar.gz", "HTTPS://cdn.example/a.tar.gz"},
                                     {"//cdn.example/a.tar.gz", "https://cdn.example/a.tar.gz"},
                                     {"/v2/a.tar.gz", "https://updates.example/v2/a.tar.gz"},
                                     {"http://cdn.example/a.tar.gz", std::nullopt},
                                     {"file:///etc/passwd", std::nullopt},
                                     {"ftp://cdn.example/a", std::nullopt},
                                     {"https:cdn.example/a", std::nullopt},
                                     {"a.tar.gz", std::nullopt},
                                     {"https://cdn.example/a b", std::nullopt},
                                     {"", std::nullopt}}) {
        EXPECT_EQ(httpsRedirectTarget(from, item.location), item.next) << item.location;
    }
}

TEST(UpdateTransferRules, AFileURLIsReadOnlyUnderATestHomeAndPlainHTTPNever) {
    TempHome home;
    // The two helpers differ in their environment alone, so a different answer for the same
    // address comes from whether a test home is in use.
    KivControlHelper underTest(home.environment());
    KivControlHelper user(Environment{{"HOME", "/nonexistent-kiv-home"}});
    using Kind = UpdateSource::Kind;
    struct Case {
        const char* address;
        Kind underTestHome;
        Kind forAUser;
    };
    // A file address is accepted when its host is empty or "localhost"; any other host, or a path
    // that is not absolute, is refused even under a test home.
    for (const Case& item :
         std::initializer_list<Case>{{"https://updates.example/appcast.json", Kind::https, Kind::https},
                                     {"HTTPS://updates.example/appcast.json", Kind::https, Kind::https},
                                     {"http://updates.example/appcast.json", Kind::refused, Kind::refused},
                                     {"file:///tmp/feed.json", Kind::testFile, Kind::refused},
                                     {"file://localhost/tmp/feed.json", Kind::testFile, Kind::refused},
                                     {"file://elsewhere/tmp/feed.json", Kind::refused, Kind::refused},
                                     {"file:relative.json", Kind::refused, Kind::refused},
                                     {"ftp://updates.example/a", Kind::refused, Kind::refused},
                                     {"not a url", Kind::refused, Kind::refused},
                                     {"", Kind::refused, Kind::refused}}) {
        EXPECT_EQ(updateSource(underTest, item.address).kind, item.underTestHome) << item.address;
        EXPECT_EQ(updateSource(user, item.address).kind, item.forAUser) << item.address;
    }
    // Percent escapes are decoded into the path, so "%20" becomes a blank. An escaped zero byte is
    // refused, since a C string would end there and "/tmp/a%00b.json" would open "/tmp/a".
    EXPECT_EQ(updateSource(underTest, "file:///tmp/a%20b.json").file, "/tmp/a b.json");
    EXPECT_EQ(updateSource(underTest, "file:///tmp/a%00b.json").kind, Kind::refused);
}

}  // namespace
