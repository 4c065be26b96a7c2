// The pure parts of kiv-launchd: reading job property lists and the shape of the print report, which
// the helper parses line by line.

#include <gmock/gmock.h>

#include "store/job_property_list.h"
#include "store/job_report.h"
#include "kiv_common/property_list_bounds.h"
#include "support/binary_property_list.h"
#include "launchd_fixture.h"

namespace {

std::string jobPlist(const std::string& keys) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>Label</key><string>com.example</string>" +
           keys + "</dict></plist>";
}

struct KeepAliveCase {
    const char* name;
    std::string value;
    KeepAlivePolicy policy;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const KeepAliveCase& value, std::ostream* out) { *out << value.name; }

class KeepAliveParsing : public ::testing::TestWithParam<KeepAliveCase> {};

TEST_P(KeepAliveParsing, MapsThePropertyListValue) {
    const JobDefinition job = parseJobPropertyList(
        jobPlist("<key>Program</key><string>/bin/true</string><key>KeepAlive</key>" + GetParam().value), "test");
    EXPECT_EQ(job.keepAlive, GetParam().policy);
}

INSTANTIATE_TEST_SUITE_P(
    Values, KeepAliveParsing,
    ::testing::Values(KeepAliveCase{"True", "<true/>", KeepAlivePolicy::always},
                      KeepAliveCase{"False", "<false/>", KeepAlivePolicy::never},
                      KeepAliveCase{"OtherConditions", "<dict><key>NetworkState</key><true/></dict>", KeepAlivePolicy::always},
                      KeepAliveCase{"RestartAfterFailure", "<dict><key>SuccessfulExit</key><false/></dict>",
                                    KeepAlivePolicy::afterFailure},
                      KeepAliveCase{"RestartAfterSuccess", "<dict><key>SuccessfulExit</key><true/></dict>",
                                    KeepAlivePolicy::afterSuccess}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JobPropertyList, ProgramAndArgumentsFillEachOther) {
    const JobDefinition programOnly = parseJobPropertyList(jobPlist("<key>Program</key><string>/bin/true</string>"), "test");
    EXPECT_EQ(programOnly.program, "/bin/true");
    EXPECT_THAT(programOnly.arguments, ::testing::ElementsAre("/bin/true"));
    EXPECT_EQ(programOnly.throttleInterval, 10);
    EXPECT_FALSE(startsAtLoad(programOnly));

    const JobDefinition both = parseJobPropertyList(
        jobPlist("<key>Program</key><string>/usr/bin/env</string>"
                 "<key>ProgramArguments</key><array><string>renamed</string><string>-i</string></array>"),
        "test");
    EXPECT_EQ(both.program, "/usr/bin/env");
    EXPECT_THAT(both.arguments, ::testing::ElementsAre("renamed", "-i"));
}

// A NUL byte inside a string would cut a program, argument or variable short where it is used (and
// libplist's own string reader aborts on one): such a list is refused, whichever string holds it.
TEST(JobPropertyList, RefusesAStringWithANulByte) {
    using namespace std::string_literals;
    const std::string cases[] = {
        "<key>Program</key><string>/bin/tr\0ue</string>"s,
        "<key>ProgramArguments</key><array><string>/bin/true</string><string>-\0x</string></array>"s,
        "<key>Program</key><string>/bin/true</string><key>EnvironmentVariables</key><dict><key>A</key><string>b\0c</string></dict>"s,
        "<key>Program</key><string>/bin/true</string><key>WorkingDirectory</key><string>/tmp\0/x</string>"s,
        "<key>Program</key><string>/bin/true</string><key>EnvironmentVariables</key><dict><key>A\0B</key><string>c</string></dict>"s,
        "<key>Program</key><string>/bin/true</string><key>WorkingDirectory</key><string>/tmp&#x00;/x</string>"s,
    };
    for (const std::string& keys : cases) {
        try {
            parseJobPropertyList(jobPlist(keys), "test");
            ADD_FAILURE() << "accepted: " << keys;
        } catch (const JobFileError& error) {
            EXPECT_EQ(error.errorNumber(), 5);
            EXPECT_THAT(error.what(), ::testing::HasSubstr("NUL"));
        }
    }
}

// A binary list whose string length is written in 16 bytes, which libplist reads by its low
// bytes: the NUL behind it would cut the argument short, and as neither the measure nor the NUL
// check can read that length, the list is refused whole.
TEST(JobPropertyList, RefusesABinaryListWhoseLengthsItCannotRead) {
    using namespace std::string_literals;
    const std::string argument = "a\0b"s;
    const std::string plist = binaryPropertyList(
        {"\xD2\x01\x02\x03\x04", binaryASCIIString("Label"), binaryASCIIString("ProgramArguments"),
         binaryASCIIString("com.example"), "\xA2\x05\x06", binaryASCIIString("/bin/true"),
         binaryLengthOfWidth(0x5, 4, argument.size()) + argument},
        0);
    EXPECT_FALSE(propertyListTextsHoldNoNul(plist));
    try {
        parseJobPropertyList(plist, "test");
        ADD_FAILURE() << "accepted a list whose argument holds a NUL behind a 16-byte length";
    } catch (const JobFileError& error) {
        EXPECT_EQ(error.errorNumber(), 5);
        EXPECT_THAT(error.what(), ::testing::HasSubstr("a length or reference that cannot be read"));
    }
}

class PrintReport : public ::testing::Test {
protected:
    PrintReport() {
        record.definition.label = "com.example";
        record.definition.program = "/bin/sh";
        record.definition.arguments = {"/bin/sh", "-c", "true\npid = 7\nPATH => /forged"};
        record.environment = {{"PATH", "/usr/bin:/bin"}, {"NOTE", "line\npid = 9"}};
        record.plistPath = "/tmp/com.example.plist";
    }
    ServiceTarget target{{501}, "com.example"};
    JobRecord record;
};

TEST_F(PrintReport, ValuesCannotForgeTheLinesTheHelperReads) {
    const std::string stopped = formatServicePrint(target, JobView{record, std::nullopt});
    EXPECT_EQ(pidLine(stopped), std::nullopt);
    EXPECT_EQ(environmentLine(stopped, "PATH"), "/usr/bin:/bin");
    EXPECT_EQ(environmentLine(stopped, "NOTE"), "line\\npid = 9");

    const std::string running = formatServicePrint(target, JobView{record, 42});
    EXPECT_EQ(pidLine(running), 42);
    EXPECT_THAT(running, ::testing::StartsWith("gui/501/com.example = {\n\tactive count = 1\n"));
    EXPECT_THAT(running, ::testing::HasSubstr("\tstate = running\n\tpid = 42\n"));
    EXPECT_THAT(running, ::testing::EndsWith("}\n"));
}

}  // namespace
