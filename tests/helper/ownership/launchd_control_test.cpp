// launchctl as the helper drives it, against a stand-in program that records its arguments and
// answers with canned output and status: the exact argument lists, what queries make of failures,
// and the sentences of failed changes.

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "frame/kiv_control_helper.h"
#include "ownership_test_support.h"
#include "platform/process_table.h"
#include "launch/launchd_control.h"
#include "state/ownership.h"
#include "support/helper_error_text.h"
#include "support/temp_home.h"
#include "support/build_tree.h"
#include "platform/platform_service_manager.h"

namespace {

const char* const kStandIn =
    "#!/bin/sh\n"
    "dir=${0%/*}\n"
    "printf '%s\\n' \"$*\" >> \"$dir/calls\"\n"
    "if [ -f \"$dir/output\" ]; then while IFS= read -r line || [ -n \"$line\" ]; do printf '%s\\n' \"$line\"; "
    "done < \"$dir/output\"; fi\n"
    "read -r status < \"$dir/status\" 2>/dev/null || status=0\n"
    "exit \"$status\"\n";

class LaunchctlStandInTest : public ::testing::Test {
protected:
    TempHome home;
    KivControlHelper helper{home.environment()};
    std::filesystem::path folder = home.path() / "launchctl";
    const std::string domain = "gui/" + std::to_string(getuid());
    const std::string target = domain + "/com.kiv.ziradez-ezoduv";

    void SetUp() override {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "launchctl") << kStandIn;
        chmod((folder / "launchctl").c_str(), 0700);
        helper.useServiceManager(ServiceManager(folder / "launchctl"));
    }

    void answer(const std::string& output, int status = 0) {
        std::ofstream(folder / "output") << output;
        std::ofstream(folder / "status") << status << "\n";
    }

    // The argument lists of every run so far, one line each; forgets them.
    std::vector<std::string> calls() {
        std::vector<std::string> lines;
        std::ifstream file(folder / "calls");
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        std::filesystem::remove(folder / "calls");
        return lines;
    }
};

TEST_F(LaunchctlStandInTest, QueriesPrintTheServerAndRecoveryTargetsAndTheDomain) {
    answer("\tstate = running\n\tpid = 321\n\tenvironment = {\n\t\tKIV_PROFILE_PATH => /p\n\t}\n");
    EXPECT_TRUE(serviceLoaded(helper));
    EXPECT_EQ(servicePID(helper), 321);
    EXPECT_EQ(loadedEnvironmentValue(helper, "KIV_PROFILE_PATH"), "/p");
    EXPECT_TRUE(recoveryServiceLoaded(helper));
    EXPECT_EQ(calls(), (std::vector<std::string>{"print " + target, "print " + target, "print " + target,
                                                 "print " + domain + "/com.kiv.glasses-control-recovery"}));

    answer("\t\"com.kiv.ziradez-ezoduv\" => true\n");
    EXPECT_TRUE(serviceDisabled(helper));
    EXPECT_EQ(calls(), std::vector<std::string>{"print-disabled " + domain});
}

TEST_F(LaunchctlStandInTest, AFailedPrintIsNotLoadedButItsOutputIsStillRead) {
    answer("\tpid = 77\n\tKEY => value\n", 113);
    EXPECT_FALSE(serviceLoaded(helper));
    EXPECT_FALSE(recoveryServiceLoaded(helper));
    EXPECT_EQ(servicePID(helper), 77);
    EXPECT_EQ(loadedEnvironmentValue(helper, "KEY"), "value");
    answer("\t\"com.kiv.ziradez-ezoduv\" => true\n", 1);
    EXPECT_FALSE(serviceDisabled(helper)) << "print-disabled must succeed to count";
}

// Only "Could not find service" says a job is not loaded; a print that fails otherwise (the job
// state locked too long, a disk too full to take a new supervisor's record, a boot that cannot be
// told) leaves the job as loaded as its record says, its process unknown.
TEST_F(LaunchctlStandInTest, APrintThatFailsForAnotherReasonLeavesTheJobLoaded) {
    answer("kiv-launchd could not lock /home/.kiv-launchd/lock: Resource temporarily unavailable\n", 5);
    EXPECT_TRUE(serviceLoaded(helper));
    EXPECT_TRUE(recoveryServiceLoaded(helper));
    EXPECT_EQ(servicePID(helper), std::nullopt);
    EXPECT_TRUE(ownershipSnapshot(helper).serviceLoaded);
}

TEST_F(LaunchctlStandInTest, OnePrintOfTheDomainAnswersWhatStatusReadsBesideTheServerJob) {
    const std::string recovery = "\t\t-\t0\tcom.kiv.glasses-control-recovery\n";
    const std::string disabled = "\tdisabled services = {\n\t\t\"com.kiv.ziradez-ezoduv\" => true\n\t}\n";

    // The stand-in answers every run alike, so this text is the domain's and the job's print.
    answer(domain + " = {\n\tservices = {\n\t\t321\t0\tcom.kiv.ziradez-ezoduv\n" + recovery + "\t}\n" + disabled +
           "\tpid = 321\n}\n");
    DomainReading loaded = readDomain(helper);
    EXPECT_EQ(calls(), (std::vector<std::string>{"print " + domain, "print " + target}));
    ASSERT_TRUE(loaded.serverPrint);
    EXPECT_EQ(readService(loaded.serverPrint).pid, 321);
    EXPECT_TRUE(loaded.serverDisabled);
    EXPECT_TRUE(loaded.recoveryLoaded);

    answer(domain + " = {\n\tservices = {\n" + recovery + "\t}\n}\n");
    DomainReading notLoaded = readDomain(helper);
    EXPECT_EQ(calls(), std::vector<std::string>{"print " + domain}) << "a job that is not loaded is not printed";
    EXPECT_FALSE(readService(notLoaded.serverPrint).loaded);
    EXPECT_FALSE(notLoaded.serverDisabled);
    EXPECT_TRUE(notLoaded.recoveryLoaded);
}

TEST_F(LaunchctlStandInTest, AServiceManagerThatCannotPrintItsDomainIsAskedEachQuestion) {
    answer("\tpid = 9\n\t\"com.kiv.ziradez-ezoduv\" => true\n", 113);
    DomainReading reading = readDomain(helper);
    EXPECT_EQ(calls(), (std::vector<std::string>{"print " + domain, "print " + target, "print-disabled " + domain,
                                                 "print " + domain + "/com.kiv.glasses-control-recovery"}));
    ASSERT_TRUE(reading.serverPrint);
    EXPECT_EQ(reading.serverPrint->code, 113);
    EXPECT_FALSE(reading.serverDisabled);
    EXPECT_FALSE(reading.recoveryLoaded);

    helper.useServiceManager(ServiceManager(folder / "kiv-launchd"));
    EXPECT_FALSE(readDomain(helper).serverPrint) << "a service manager that cannot run gives nothing";
}

TEST_F(LaunchctlStandInTest, SnapshotTakesOnePrintAndReadsTheDisk) {
    answer("\tpid = 55\n");
    OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    EXPECT_TRUE(snapshot.serviceLoaded);
    EXPECT_EQ(snapshot.servicePID, 55);
    EXPECT_EQ(snapshot.launchAgentKind, LaunchAgentKind::absent);
    EXPECT_EQ(snapshot.listeners.size(), 2u);
    EXPECT_EQ(calls(), std::vector<std::string>{"print " + target});
}

TEST_F(LaunchctlStandInTest, ChangesRunTheirVerbsAndFailWithTheCallersSentenceAndTheOutput) {
    answer("");
    setServiceEnabled(helper, true);
    setServiceEnabled(helper, false);
    bootstrapService(helper, helper.paths().plistURL(), "launchd could not install Kiv: ");
    bootoutService(helper, recoveryServiceTarget(helper), "Could not refresh the recovery controller: ");
    kickstartService(helper, serviceTarget(helper), false, "launchd could not start Kiv: ");
    kickstartService(helper, serviceTarget(helper), true, "launchd restart failed: ");
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "enable " + target,
                           "disable " + target,
                           "bootstrap " + domain + " " + helper.paths().plistURL().string(),
                           "bootout " + domain + "/com.kiv.glasses-control-recovery",
                           "kickstart " + target,
                           "kickstart -k " + target,
                       }));

    answer("  Service is disabled  \n", 119);
    EXPECT_EQ(helperErrorOf([&] { setServiceEnabled(helper, true); }),
              "launchd could not enable Kiv: Service is disabled");
    EXPECT_EQ(helperErrorOf([&] { setServiceEnabled(helper, false); }),
              "launchd could not disable Kiv: Service is disabled");
    EXPECT_EQ(helperErrorOf([&] { kickstartService(helper, serviceTarget(helper), true, "launchd restart failed: "); }),
              "launchd restart failed: Service is disabled");
    // A non-zero status is the caller's to judge.
    EXPECT_EQ(launchctl(helper, {"bootout", target}).code, 119);
}

TEST_F(LaunchctlStandInTest, AMissingServiceManagerReadsAsNothingAndFailsChanges) {
    helper.useServiceManager(ServiceManager(folder / "kiv-launchd"));
    EXPECT_FALSE(serviceLoaded(helper));
    EXPECT_EQ(servicePID(helper), std::nullopt);
    EXPECT_EQ(loadedEnvironmentValue(helper, "HOME"), std::nullopt);
    EXPECT_FALSE(serviceDisabled(helper));
    EXPECT_FALSE(recoveryServiceLoaded(helper));
    EXPECT_EQ(helperErrorOf([&] { setServiceEnabled(helper, true); }),
              "Could not start kiv-launchd: No such file or directory");

    helper.useServiceManager(ServiceManager(std::filesystem::path()));
    EXPECT_FALSE(serviceLoaded(helper));
    EXPECT_EQ(helperErrorOf([&] { setServiceEnabled(helper, true); }),
              "Could not find the service manager beside the helper executable.");
}

TEST(PlatformServiceManager, IsKivLaunchdBesideTheRunningExecutable) {
    TempHome home;
    Environment environment = home.environment();
    // Nothing the caller sets can move it.
    environment["PATH"] = home.path().string();
    environment["KIV_LAUNCHD"] = "/tmp/elsewhere";
    KivControlHelper helper{environment};
    EXPECT_EQ(serviceManager(helper).program(), currentExecutablePath()->parent_path() / "kiv-launchd");
    EXPECT_EQ(serviceTarget(helper), "gui/" + std::to_string(getuid()) + "/com.kiv.ziradez-ezoduv");
    EXPECT_EQ(recoveryServiceTarget(helper), "gui/" + std::to_string(getuid()) + "/com.kiv.glasses-control-recovery");
}

TEST(PlatformServiceManager, AnswersReportsItselfAndLeavesChangesToItsProgram) {
    TempHome home;
    KivControlHelper helper{home.environment()};
    const ServiceManager& platform = serviceManager(helper);
    const auto domain = platform.answerReport({"print", launchDomain(helper)}, helper.environment(), 5);
    ASSERT_TRUE(domain);
    EXPECT_EQ(domain->code, 0);
    EXPECT_NE(domain->output.find("services = {"), std::string::npos) << domain->output;
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / ".kiv-launchd")) << "the test home's store was read";
    EXPECT_FALSE(platform.answerReport({"enable", serviceTarget(helper)}, helper.environment(), 5));

    const ServiceManager named(kiv_build::launchdBinary);
    EXPECT_FALSE(named.answerReport({"print", launchDomain(helper)}, helper.environment(), 5))
        << "a program named by a test is always run";
}

}  // namespace
