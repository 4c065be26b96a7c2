// The readings of launchctl's print and print-disabled reports: the process line, one environment
// variable of the loaded job, a "key = value" line (the program, the last exit), the jobs a print
// of the domain lists, and the disabled flag of the server's label.

#include <gtest/gtest.h>

#include "launch/launchctl_output.h"

namespace {

// A print report in the shape the service manager writes it.
const std::string kPrintReport =
    "gui/501/com.kiv.ziradez-ezoduv = {\n"
    "\tactive count = 1\n"
    "\tpath = /Users/me/Library/LaunchAgents/com.kiv.ziradez-ezoduv.plist\n"
    "\tstate = running\n"
    "\tpid = 4242\n"
    "\n"
    "\tenvironment = {\n"
    "\t\tEMPTY_VALUE => \n"
    "\t\tHOME => /Users/me\n"
    "\t\tKIV_PROFILE_PATH => /Users/me/profile with spaces  \n"
    "\t\tKIV.DOTTED => dotted\n"
    "\t\tKIVXDOTTED => decoy\n"
    "\t\tKIV_WORKDIR => /Users/me/work\n"
    "\t\tARROWS => a => b\n"
    "\t}\n"
    "\n"
    "\tprogram = /usr/bin/node\n"
    "\targuments = {\n"
    "\t\t/usr/bin/node\n"
    "\t\tKIV_WORKDIR => /somewhere/else\n"
    "\t}\n"
    "}\n";

struct ProcessLineCase {
    const char* name;
    std::string output;
    std::optional<pid_t> expected;
};

TEST(PrintedProcessID, ReadsTheFirstLineThatIsOnlyPidAndDigits) {
    const ProcessLineCase cases[] = {
        {"full report", kPrintReport, 4242},
        {"spaces around", "  pid   =   17  \n", 17},
        {"no spaces, carriage returns", "state = running\r\npid=9\r\n", 9},
        {"first line wins", "pid = 5\npid = 6\n", 5},
        {"not running: no line", "state = not running\n", std::nullopt},
        {"other words on the line", "\tparent pid = 12\n\tpid = 12 (running)\n", std::nullopt},
        {"not digits", "pid = -3\npid = 0x10\n", std::nullopt},
        {"empty number", "pid = \n", std::nullopt},
        {"number too large stops the search", "pid = 99999999999999999999\npid = 7\n", std::nullopt},
        {"the line may not spill over", "pid =\n12\n", std::nullopt},
        {"empty output", "", std::nullopt},
    };
    for (const auto& item : cases) EXPECT_EQ(printedProcessID(item.output), item.expected) << item.name;
}

struct ValueCase {
    const char* name;
    std::string output;
    const char* key;
    std::optional<std::string> expected;
};

TEST(PrintedValue, ReadsTheFirstKeyEqualsValueLineAndNeverAnEnvironmentLine) {
    const ValueCase cases[] = {
        {"the job's program", kPrintReport, "program", "/usr/bin/node"},
        {"an environment line of that name is not one", "\t\tprogram => /tmp/decoy\n\tprogram = /bin/true\n", "program",
         "/bin/true"},
        {"a longer key is not the key", "\tprogramme = /tmp/decoy\n", "program", std::nullopt},
        {"an empty value gives nothing", "\tprogram = \n", "program", std::nullopt},
        {"words with blanks", "\tlast exit code = (never exited)\n", "last exit code", "(never exited)"},
        {"no such line", "state = running\n", "program", std::nullopt},
    };
    for (const auto& item : cases) EXPECT_EQ(printedValue(item.output, item.key), item.expected) << item.name;
}

TEST(PrintedLastExitCode, ReadsTheNumberOfTheLastExitAndNothingElse) {
    const std::pair<std::string, std::optional<int>> cases[] = {
        {"\truns = 3\n\tlast exit code = 78\n", 78},
        {"\tlast exit code = 0\n", 0},
        {"\tlast exit code = (never exited)\n", std::nullopt},
        {"\tlast terminating signal = Killed: 9\n", std::nullopt},
        {"\tlast exit code = -1\n", std::nullopt},
        {"\tlast exit code = 99999999999\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [output, expected] : cases) EXPECT_EQ(printedLastExitCode(output), expected) << output;
}

struct EnvironmentCase {
    const char* key;
    std::optional<std::string> expected;
};

TEST(PrintedEnvironmentValue, ReadsOneVariableOfTheLoadedJob) {
    const EnvironmentCase cases[] = {
        {"HOME", "/Users/me"},
        {"KIV_PROFILE_PATH", "/Users/me/profile with spaces"},
        // Taken literally: the dot matches only a dot.
        {"KIV.DOTTED", "dotted"},
        // The first line with the key decides, whichever block it lies in.
        {"KIV_WORKDIR", "/Users/me/work"},
        {"ARROWS", "a => b"},
        // An empty value never picks up the line that follows it.
        {"EMPTY_VALUE", std::nullopt},
        {"MISSING", std::nullopt},
        // A key must be whole: a prefix of another key is not that key.
        {"KIV_PROFILE", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(printedEnvironmentValue(kPrintReport, item.key), item.expected) << item.key;
    }
}

TEST(PrintedEnvironmentValue, TrimsUnicodeSpaceFromTheValue) {
    EXPECT_EQ(printedEnvironmentValue("\tNAME =>\xC2\xA0value\xE3\x80\x80\n", "NAME"), "value");
    EXPECT_EQ(printedEnvironmentValue("\tNAME =>\xC2\xA0\n\tOTHER => x\n", "NAME"), std::nullopt);
}

struct DisabledCase {
    const char* name;
    std::string output;
    bool expected;
};

TEST(PrintedDisabled, OnlyTrueAfterTheQuotedLabelCounts) {
    const DisabledCase cases[] = {
        {"disabled", "disabled services = {\n\t\"com.kiv.ziradez-ezoduv\" => true\n}\n", true},
        {"enabled", "disabled services = {\n\t\"com.kiv.ziradez-ezoduv\" => false\n}\n", false},
        {"white space, even line breaks", "\"com.kiv.ziradez-ezoduv\"\n  =>\n\ttrue", true},
        {"no spaces", "\"com.kiv.ziradez-ezoduv\"=>true", true},
        {"another label", "\t\"com.kiv.ziradez-ezoduv.other\" => true\n", false},
        {"a longer label ending in it", "\t\"x.com.kiv.ziradez-ezoduv\" => true\n", false},
        {"unquoted", "\tcom.kiv.ziradez-ezoduv => true\n", false},
        {"second mention decides", "\"com.kiv.ziradez-ezoduv\" => false\n\"com.kiv.ziradez-ezoduv\" => true\n", true},
        {"dot taken literally", "\"comXkiv.ziradez-ezoduv\" => true\n", false},
        {"empty", "", false},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(printedDisabled(item.output, "com.kiv.ziradez-ezoduv"), item.expected) << item.name;
    }
}

struct DomainServiceCase {
    const char* name;
    std::string output;
    bool expected;
};

TEST(PrintedDomainService, OnlyALineOfTheServicesBlockCounts) {
    const std::string disabledBlock = "\tdisabled services = {\n\t\t\"com.kiv.ziradez-ezoduv\" => true\n\t}\n";
    const DomainServiceCase cases[] = {
        {"running", "gui/501 = {\n\tservices = {\n\t\t4242\t0\tcom.kiv.ziradez-ezoduv\n\t}\n}\n", true},
        {"loaded, not running", "\tservices = {\n\t\t-\t1\tcom.other\n\t\t-\t0\tcom.kiv.ziradez-ezoduv\n\t}\n", true},
        {"columns padded with spaces", "\tservices = {\n\t\t       0      -  \tcom.kiv.ziradez-ezoduv\n\t}\n", true},
        {"named only among the disabled", disabledBlock + "\tservices = {\n\t\t-\t0\tcom.other\n\t}\n", false},
        {"after the services block", "\tservices = {\n\t}\n\tendpoints = {\n\t\t-\t0\tcom.kiv.ziradez-ezoduv\n\t}\n",
         false},
        {"a longer label", "\tservices = {\n\t\t-\t0\tcom.kiv.ziradez-ezoduv.helper\n\t}\n", false},
        {"not three fields", "\tservices = {\n\t\t0\tcom.kiv.ziradez-ezoduv\n\t}\n", false},
        {"no services block", "\t\t-\t0\tcom.kiv.ziradez-ezoduv\n", false},
        {"empty", "", false},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(printedDomainService(item.output, "com.kiv.ziradez-ezoduv"), item.expected) << item.name;
    }
}

}  // namespace
