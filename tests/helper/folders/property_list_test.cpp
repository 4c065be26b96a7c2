// Property lists read and written through libplist, in both of the platform's forms, and the
// launch agent reader that must never fail.

#include <fstream>
#include <gtest/gtest.h>

#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "records/launch_agent_property_list.h"
#include "support/temp_home.h"

namespace {

// Supplies one value holding a sample of the kinds under test, which the tests write out, read
// back and compare for equality. Other tests feed the parser damaged or foreign text and the
// writer values it has to refuse, where the answer is an empty optional instead of an exception.
// The last test puts such bytes where the launch agent's file belongs and reads them through the
// helper's paths. The sample's date is a whole number of seconds because the XML form has no room
// for fractions.
PropertyListValue everyKind() {
    PropertyListDictionary nested{{"EnvironmentVariables", {PropertyListDictionary{{"PATH", {std::string("/usr/bin")}}}}}};
    return {PropertyListDictionary{
        {"Label", {std::string("com.kiv.ziradez-ezoduv")}},
        {"Unicode", {std::string("caf\xC3\xA9 \xE2\x86\x92 <&>")}},
        {"RunAtLoad", {true}},
        {"Disabled", {false}},
        {"StartInterval", {std::int64_t{60}}},
        {"Negative", {std::int64_t{-42}}},
        {"Large", {std::int64_t{1} << 40}},
        {"Ratio", {0.5}},
        {"Bytes", {PropertyListData{0, 1, 2, 255}}},
        {"Stamp", {PropertyListDate{800000000}}},
        {"ProgramArguments", {PropertyListArray{{std::string("/usr/bin/node")}, {std::string("server.cjs")}}}},
        {"Empty", {PropertyListArray{}}},
        {"Nested", {nested}},
    }};
}

TEST(PropertyList, RoundTripsEveryKindThroughBothForms) {
    const PropertyListValue original = everyKind();
    for (auto format : {PropertyListFormat::xml, PropertyListFormat::binary}) {
        auto bytes = serializePropertyList(original, format);
        ASSERT_TRUE(bytes.has_value());
        // rfind from position 0 can match only at the start, so this is a prefix test. The round
        // trip alone would not show that the requested form was written, since the parser is not
        // told which form it gets.
        EXPECT_EQ(bytes->rfind(format == PropertyListFormat::xml ? "<?xml" : "bplist00", 0), 0u);
        EXPECT_EQ(parsePropertyList(*bytes), original) << *bytes;
    }
}

TEST(PropertyList, BinaryKeepsFractionalValues) {
    // 0.1 has no exact binary value, so equality holds only if the same double comes back. The
    // quarter second in the date would be lost in the XML form.
    const PropertyListValue original{PropertyListArray{{0.1}, {PropertyListDate{800000000.25}}}};
    auto bytes = serializePropertyList(original, PropertyListFormat::binary);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(parsePropertyList(*bytes), original);
}

TEST(PropertyList, RejectsWhatIsNotAPropertyList) {
    std::string binary = serializePropertyList(everyKind(), PropertyListFormat::binary).value();
    // Entities that expand into one another: libplist reads no document type's entities at all.
    const std::string entities =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><plist version=\"1.0\"><array><string>&c;</string></array></plist>";
    // Half of the binary form lacks the trailer at its end, without which the objects cannot be
    // located. In the entity text, "a" is 8 characters, "b" is 8 times that, or 64, and "c" would
    // grow to 512.
    for (const std::string& bytes : {std::string(), std::string("not a property list"), std::string("{\"json\":1}"),
                                     binary.substr(0, binary.size() / 2), std::string("<?xml version=\"1.0\"?><plist>"),
                                     entities}) {
        // PrintToString escapes unprintable bytes, which keeps a failure message for the binary
        // case readable.
        EXPECT_EQ(parsePropertyList(bytes), std::nullopt) << testing::PrintToString(bytes);
    }
}

TEST(PropertyList, WritesNothingItCannotRepresent) {
    // The lengths 10 and 7 are given because a string built from a plain literal would stop at the
    // zero byte and the case would test nothing. The date lies roughly 31,700 years out, far past
    // a four-digit year. One such value inside an array or dictionary makes the whole result
    // empty.
    const PropertyListValue cases[] = {
        {std::string("nul\0inside", 10)},
        {PropertyListDictionary{{std::string("key\0nul", 7), {true}}}},
        {PropertyListArray{{PropertyListDate{1e12}}}},
    };
    for (const auto& value : cases) EXPECT_EQ(serializePropertyList(value, PropertyListFormat::xml), std::nullopt);
}

TEST(PropertyList, StringMapEntryNeedsADictionaryOfStrings) {
    // "Mixed" has one number among its strings, and the answer is nothing at all, not a map with
    // just "A".
    const PropertyListDictionary dictionary{
        {"Strings", {PropertyListDictionary{{"A", {std::string("1")}}, {"B", {std::string("")}}}}},
        {"Mixed", {PropertyListDictionary{{"A", {std::string("1")}}, {"B", {std::int64_t{2}}}}}},
        {"Empty", {PropertyListDictionary{}}},
        {"Text", {std::string("not a map")}},
    };
    using Map = std::map<std::string, std::string>;
    EXPECT_EQ(stringMapEntry(dictionary, "Strings"), (Map{{"A", "1"}, {"B", ""}}));
    // An empty dictionary gives an empty map, which callers can tell from a missing entry.
    EXPECT_EQ(stringMapEntry(dictionary, "Empty"), Map{});
    for (const char* key : {"Mixed", "Text", "Missing"}) EXPECT_EQ(stringMapEntry(dictionary, key), std::nullopt) << key;
}

TEST(LaunchAgentPropertyList, ReturnsTheTopLevelDictionaryOrNothing) {
    TempHome home;
    KivControlHelper helper(home.environment());
    const auto file = helper.paths().plistURL();
    EXPECT_EQ(launchAgentPropertyList(helper), std::nullopt);  // no file, no folder

    std::filesystem::create_directories(file.parent_path());
    const PropertyListValue agent = everyKind();
    const std::pair<const char*, std::string> cases[] = {
        {"xml", serializePropertyList(agent, PropertyListFormat::xml).value()},
        {"binary", serializePropertyList(agent, PropertyListFormat::binary).value()},
    };
    for (const auto& [form, bytes] : cases) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the read. Opening it also discards the previous case's content.
        std::ofstream(file, std::ios::binary) << bytes;
        EXPECT_EQ(launchAgentPropertyList(helper), *agent.dictionary()) << form;
    }

    // The array is a valid property list and is turned down only for its top-level kind.
    const std::pair<const char*, std::string> unusable[] = {
        {"top level array", serializePropertyList({PropertyListArray{{true}}}, PropertyListFormat::xml).value()},
        {"garbage", "garbage"},
        {"empty", ""},
    };
    for (const auto& [form, bytes] : unusable) {
        std::ofstream(file, std::ios::binary) << bytes;
        EXPECT_EQ(launchAgentPropertyList(helper), std::nullopt) << form;
    }
    std::filesystem::remove(file);
    // A folder can be opened by path but not read as a file, and the reader has to answer with
    // nothing here too.
    std::filesystem::create_directory(file);
    EXPECT_EQ(launchAgentPropertyList(helper), std::nullopt) << "a folder";
}

}  // namespace
