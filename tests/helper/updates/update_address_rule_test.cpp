// The one rule for where the update feed and the update archive may come from: https, or a local
// file address only under a test home; plain http never.

#include <gtest/gtest.h>

#include "frame/kiv_control_helper.h"
#include "support/temp_home.h"
#include "updates/update_feed.h"

namespace {

using AddressKind = UpdateAddress::Kind;

// The kind an address is accepted as, or nothing when it is refused.
std::optional<AddressKind> acceptedKind(const KivControlHelper& helper, const std::string& address,
                                        UpdateAddressUse use) {
    auto accepted = acceptedUpdateAddress(helper, address, use);
    return accepted ? std::optional(accepted->kind) : std::nullopt;
}

TEST(UpdateAddressRule, HTTPSAlwaysAndFileAddressesOnlyUnderATestHome) {
    TempHome home;
    KivControlHelper underTest(home.environment());
    KivControlHelper user(Environment{{"HOME", "/nonexistent-kiv-home"}});
    struct Case {
        const char* address;
        std::optional<AddressKind> feedUnderTest;
        std::optional<AddressKind> archiveUnderTest;
        // Outside a test home, as an archive address.
        std::optional<AddressKind> forAUser;
    };
    const auto https = AddressKind::https, file = AddressKind::file;
    for (const Case& item : std::initializer_list<Case>{
             {"https://updates.example/appcast.json", https, https, https},
             {"HTTPS://updates.example/a.tar.gz", std::nullopt, https, https},
             {"http://updates.example/appcast.json", std::nullopt, std::nullopt, std::nullopt},
             {"file:///tmp/feed.json", file, file, std::nullopt},
             {"file://localhost/tmp/feed.json", file, file, std::nullopt},
             {"file://elsewhere/tmp/feed.json", std::nullopt, std::nullopt, std::nullopt},
             {"ftp://updates.example/a", std::nullopt, std::nullopt, std::nullopt},
             {"not a url", std::nullopt, std::nullopt, std::nullopt},
             {"", std::nullopt, std::nullopt, std::nullopt}}) {
        EXPECT_EQ(acceptedKind(underTest, item.address, UpdateAddressUse::feed), item.feedUnderTest) << item.address;
        EXPECT_EQ(acceptedKind(underTest, item.address, UpdateAddressUse::archive), item.archiveUnderTest)
            << item.address;
        EXPECT_EQ(acceptedKind(user, item.address, UpdateAddressUse::archive), item.forAUser) << item.address;
    }
    EXPECT_EQ(acceptedUpdateAddress(underTest, "file:///tmp/a%20b.json")->location, "/tmp/a b.json");
    EXPECT_FALSE(acceptedUpdateAddress(underTest, "file:///tmp/a%00b.json"));
}

}  // namespace
