// The managed certificate pair: kept, carried over from a legacy server or made by openssl, and
// copied into generations; every failure ends in HTTP only with a progress line.
#include "platform/local_host_name.h"
#include "frame/property_list.h"
#include "process/child_process.h"
#include "process/tool_lookup.h"
#include "generations/generation_layout.h"
#include "pairing/managed_certificates.h"
#include "runtime_state_fixture.h"
#include "support/machine/small_disk.h"
#include "support/servers/test_certificate.h"

namespace {

namespace fs = std::filesystem;

const fs::perms kExecutable = fs::perms::owner_all;

// Gives each test a home with two helpers over the same paths: the base's helper_, and
// fakeHelper_, whose PATH leads to a scripted openssl. A test can therefore act through either one
// and read the outcome through cert() and key(), which ask helper_.
class ManagedCertificates : public RuntimeStateTest {
protected:
    fs::path toolFolder() const { return home_.path() / "tools"; }

    // A helper whose PATH finds an "openssl" stand-in with this shell body first.
    KivControlHelper& withFakeOpenssl(const std::string& body) {
        writeFile(toolFolder() / "openssl", "#!/bin/sh\n" + body + "\n");
        fs::permissions(toolFolder() / "openssl", kExecutable);
        Environment environment = home_.environment();
        environment["PATH"] = toolFolder().string() + ":" + environment["PATH"];
        // emplace destroys the helper of an earlier call, so a reference returned by that call
        // must not be used after this one.
        fakeHelper_.emplace(environment);
        return *fakeHelper_;
    }

    // Runs the operation with stderr captured, returns the captured text and stores the
    // operation's own answer in result. GoogleTest allows one stderr capture at a time, so the
    // operation must not start another.
    static std::string progressOf(const std::function<bool()>& operation, bool& result) {
        ::testing::internal::CaptureStderr();
        result = operation();
        return ::testing::internal::GetCapturedStderr();
    }

    fs::path legacyFolder() const { return home_.path() / "legacy-server"; }

    // A legacy launch agent pointing at legacyFolder(), whose "server/certs" holds these files.
    void writeLegacyServer(const std::map<std::string, std::string>& certFiles) {
        // A name left out of the map is a missing file, while a name with empty text is a file of
        // zero bytes; the tests use both.
        for (const auto& [name, text] : certFiles) writeFile(legacyFolder() / "server/certs" / name, text);
        PropertyListDictionary environment{{"KIV_GLASSES_APP_DIR", PropertyListValue{legacyFolder().string()}}};
        PropertyListDictionary agent{{"EnvironmentVariables", PropertyListValue{environment}}};
        // The certificate step finds the old server through this property list, so the files above
        // count for nothing until it stands at the helper's plist path.
        writeFile(helper_.paths().plistURL(), *serializePropertyList(PropertyListValue{agent}, PropertyListFormat::xml));
    }

    fs::path cert() const { return managedCert(helper_); }
    fs::path key() const { return managedKey(helper_); }

    // A whole pair made once for the test, in a folder of its own under the test home.
    struct Pair {
        std::string certificate;
        std::string key;
    };
    Pair makePair(const std::string& name) const {
        const fs::path folder = home_.path() / "pairs" / name;
        makeTestCertificate(folder / "cert.pem", folder / "key.pem");
        return {readFile(folder / "cert.pem"), readFile(folder / "key.pem")};
    }
    static void writePair(const fs::path& folder, const Pair& pair) {
        writeFile(folder / "cert.pem", pair.certificate);
        writeFile(folder / "key.pem", pair.key);
    }

    // An openssl stand-in that writes the key and certificate where the arguments say, as openssl
    // would: the returned pair.
    Pair withFakeOpensslWritingAPair() {
        const Pair made = makePair("openssl");
        const fs::path folder = home_.path() / "pairs/openssl";
        // Counting from "req" as $1, the path after -keyout is $7 and the path after -out is $9,
        // so a change in the argument order breaks this script. $0 is the script's own path, which
        // puts the "arguments" record beside it in toolFolder().
        withFakeOpenssl("printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"; cp '" + (folder / "key.pem").string() +
                        "' \"$7\"; cp '" + (folder / "cert.pem").string() + "' \"$9\"");
        return made;
    }

    // The certificate step run with the openssl stand-in, through the fake helper: it says it
    // generated a pair and holds it. The pair generated.
    Pair expectAPairGenerated() {
        // This has to come first, since it fills the fakeHelper_ used below. The caller must have
        // left no usable managed or legacy pair, or nothing would be generated.
        const Pair generated = withFakeOpensslWritingAPair();
        bool made = false;
        // The whole text is compared, so a carry-over or failure line printed before this one
        // would fail here too.
        EXPECT_EQ(progressOf([&] { return ensureManagedCerts(*fakeHelper_); }, made),
                  "Generated a self-signed HTTPS certificate for the glasses.\n");
        EXPECT_TRUE(made);
        EXPECT_EQ(readFile(cert()), generated.certificate);
        return generated;
    }

    // What the pair files hold after a step: nothing of a file that is not there.
    std::vector<std::string> pairFilesIn(const fs::path& folder) const {
        // Names are added in a fixed order, certificate first, so the result can be compared
        // directly. An empty file still counts as present.
        std::vector<std::string> names;
        for (const char* name : {"cert.pem", "key.pem"}) {
            if (fs::exists(folder / name)) names.push_back(name);
        }
        return names;
    }

    // Empty until withFakeOpenssl() runs; dereferencing it before that is undefined.
    std::optional<KivControlHelper> fakeHelper_;
};

TEST_F(ManagedCertificates, RealOpensslMakesAPairForTheLocalNames) {
    bool made = false;
    const std::string progress = progressOf([&] { return ensureManagedCerts(helper_); }, made);
    ASSERT_TRUE(made) << progress;
    EXPECT_EQ(progress, "Generated a self-signed HTTPS certificate for the glasses.\n");
    // The certificate may be read by anyone, but the key and the folder around both are for the
    // owner alone.
    EXPECT_EQ(modeOf(cert()), 0644);
    EXPECT_EQ(modeOf(key()), 0600);
    EXPECT_EQ(modeOf(helper_.paths().certsDir()), 0700);

    // RFC2253 prints the subject's parts in reverse, so a certificate made with /O=Kiv
    // Control/CN=host reads back as CN=host,O=Kiv Control. The lookup is dereferenced unchecked
    // because the generation above has just needed the same tool.
    const CommandResult text = runProgram(helper_, *findExecutable(helper_, "openssl"),
                                          {"x509", "-in", cert().string(), "-noout", "-text", "-nameopt", "RFC2253"},
                                          [] {
                                              ExecuteOptions options;
                                              options.timeout = 60;
                                              return options;
                                          }());
    ASSERT_EQ(text.code, 0) << text.output;
    const std::string hostName = localNetworkHostName();
    // The names in one spelling, which openssl's default changes between releases.
    EXPECT_NE(text.output.find("Subject: CN=" + hostName + ",O=Kiv Control"), std::string::npos) << text.output;
    // What the request spells "IP:" openssl prints as "IP Address:". Matching the three names as
    // one string also pins their order.
    EXPECT_NE(text.output.find("DNS:localhost, DNS:" + hostName + ", IP Address:127.0.0.1"), std::string::npos);
    EXPECT_NE(text.output.find("sha256WithRSAEncryption"), std::string::npos);
    EXPECT_NE(text.output.find("Public-Key: (2048 bit)"), std::string::npos);

    // A present pair is kept as it is.
    const std::string certificate = readFile(cert());
    EXPECT_TRUE(progressOf([&] { return ensureManagedCerts(helper_); }, made).empty());
    EXPECT_TRUE(made);
    // A second generation would bring a new key and so a different certificate text; equal text
    // shows that the file was kept.
    EXPECT_EQ(readFile(cert()), certificate);
}

TEST_F(ManagedCertificates, OpensslIsRunWithTheExactArguments) {
    withFakeOpensslWritingAPair();
    KivControlHelper& helper = *fakeHelper_;
    helper.ensureDirectories();
    bool made = false;
    progressOf([&] { return generateSelfSignedCerts(helper); }, made);
    ASSERT_TRUE(made);
    const std::string host = localNetworkHostName();
    EXPECT_EQ(readFile(toolFolder() / "arguments"),
              "req\n-x509\n-newkey\nrsa:2048\n-sha256\n-keyout\n" + key().string() + "\n-out\n" + cert().string() +
                  "\n-days\n3650\n-nodes\n-subj\n/O=Kiv Control/CN=" + host +
                  "\n-addext\nsubjectAltName=DNS:localhost,DNS:" + host + ",IP:127.0.0.1\n");
}

// The name becomes part of the GoogleTest test name, so it may hold only letters, digits and
// underscores.
struct OpensslFailure {
    const char* name;
    const char* body;
};

// GoogleTest finds this by the argument's namespace and prints the case by name instead of as raw
// bytes.
void PrintTo(const OpensslFailure& failure, std::ostream* out) { *out << failure.name; }

// WithParamInterface adds the parameter to a fixture that already derives from the test base;
// TestWithParam would bring in a second one.
class OpensslFailures : public ManagedCertificates, public ::testing::WithParamInterface<OpensslFailure> {};

TEST_P(OpensslFailures, MeanHTTPOnly) {
    KivControlHelper& helper = withFakeOpenssl(GetParam().body);
    helper.ensureDirectories();
    // Starts as the opposite of the expected answer, so that the false below can only come from
    // the operation.
    bool made = true;
    EXPECT_EQ(progressOf([&] { return generateSelfSignedCerts(helper); }, made),
              "openssl could not generate an HTTPS certificate; HTTP only.\n");
    EXPECT_FALSE(made);
    // Whatever the run left is no pair, and a later install must not take it for one.
    EXPECT_EQ(pairFilesIn(helper.paths().certsDir()), std::vector<std::string>{});
}

// Neither sign of success is enough alone: the first two cases exit with zero but leave no files
// or an empty key, and the last writes both files but exits with 3.
INSTANTIATE_TEST_SUITE_P(StandIns, OpensslFailures,
                         ::testing::Values(OpensslFailure{"exitsZeroWritingNothing", "exit 0"},
                                           OpensslFailure{"emptyKey", "echo cert > \"$9\"; : > \"$7\""},
                                           OpensslFailure{"exitsNonZero", "echo k > \"$7\"; echo c > \"$9\"; exit 3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagedCertificates, AnOpensslThatCannotStartIsReported) {
    KivControlHelper& helper = withFakeOpenssl("");
    // The script is still found and executable, but the system cannot start it because its
    // interpreter does not exist. That is a failed start, not a run with a bad exit code.
    writeFile(toolFolder() / "openssl", "#!/nonexistent/interpreter\n");
    fs::permissions(toolFolder() / "openssl", kExecutable);
    bool made = true;
    const std::string progress = progressOf([&] { return generateSelfSignedCerts(helper); }, made);
    EXPECT_FALSE(made);
    // The reason in the parentheses is left open, and only the fixed words on either side of it
    // are checked.
    EXPECT_TRUE(progress.starts_with("HTTPS certificate generation failed (")) << progress;
    EXPECT_TRUE(progress.ends_with("); HTTP only.\n")) << progress;
}

TEST_F(ManagedCertificates, ALegacyPairIsCarriedOverWhenTheManagedKeyIsEmpty) {
    writeFile(cert(), "old-cert");
    writeFile(key(), "");
    // The legacy files have to be a real matching pair, since placeholder text would be passed
    // over and a new pair generated.
    const Pair legacy = makePair("legacy");
    writeLegacyServer({{"cert.pem", legacy.certificate}, {"key.pem", legacy.key}});
    bool made = false;
    EXPECT_EQ(progressOf([&] { return ensureManagedCerts(helper_); }, made),
              "Carried over the existing HTTPS certificate the glasses already trust.\n");
    EXPECT_TRUE(made);
    EXPECT_EQ(readFile(cert()), legacy.certificate);
    EXPECT_EQ(readFile(key()), legacy.key);
    EXPECT_EQ(modeOf(cert()), 0644);
    EXPECT_EQ(modeOf(key()), 0600);
}

TEST_F(ManagedCertificates, AnIncompleteLegacyPairIsPassedOverForANewOne) {
    for (const auto& legacyFiles : std::vector<std::map<std::string, std::string>>{
             {{"cert.pem", "legacy-cert"}}, {{"cert.pem", "legacy-cert"}, {"key.pem", ""}}}) {
        fs::remove_all(legacyFolder());
        // The pair generated in the first round would otherwise be kept in the second, and the
        // legacy files would not be looked at.
        fs::remove_all(helper_.paths().certsDir());
        writeLegacyServer(legacyFiles);
        expectAPairGenerated();
    }
}

TEST_F(ManagedCertificates, ProvisioningWithoutAPairTouchesNothing) {
    const fs::path generation = helper_.paths().generations() / "6.29.0-0123456789ab";
    fs::create_directories(generation);
    bool copied = true;
    // Having no pair to copy gives false without a word, unlike a copy that fails, which prints a
    // line.
    EXPECT_TRUE(progressOf([&] { return provisionCerts(helper_, generation); }, copied).empty());
    EXPECT_FALSE(copied);
    EXPECT_TRUE(fs::is_empty(generation));
}

TEST_F(ManagedCertificates, ProvisioningReplacesAGenerationsOlderPair) {
    const Pair managed = makePair("managed");
    writePair(helper_.paths().certsDir(), managed);
    const fs::path generation = helper_.paths().generations() / "6.29.0-0123456789ab";
    const fs::path target = packageRoot(generation) / "server/certs";
    writeFile(target / "cert.pem", "older-cert");
    writeFile(target / "key.pem", "older-key");
    // The old key is opened to everyone so that the 0600 checked below has to come from the
    // replacement and cannot be left over.
    fs::permissions(target / "key.pem", fs::perms::all);

    bool copied = false;
    EXPECT_TRUE(progressOf([&] { return provisionCerts(helper_, generation); }, copied).empty());
    EXPECT_TRUE(copied);
    EXPECT_EQ(readFile(target / "cert.pem"), managed.certificate);
    EXPECT_EQ(readFile(target / "key.pem"), managed.key);
    EXPECT_EQ(modeOf(target / "cert.pem"), 0644);
    EXPECT_EQ(modeOf(target / "key.pem"), 0600);
}

TEST_F(ManagedCertificates, AFailedProvisionIsAProgressLine) {
    // Without a managed pair the step would return false silently and never reach the failing
    // copy.
    writePair(helper_.paths().certsDir(), makePair("managed"));
    const fs::path generation = home_.path() / "generation-file";
    // No folder can be created beneath a regular file, whatever rights the user running the test
    // has.
    writeFile(generation, "a file where the generation folder should be");
    bool copied = true;
    const std::string progress = progressOf([&] { return provisionCerts(helper_, generation); }, copied);
    EXPECT_FALSE(copied);
    EXPECT_TRUE(progress.starts_with("Could not stage HTTPS certs into the generation (")) << progress;
    EXPECT_TRUE(progress.ends_with("); HTTP only.\n")) << progress;
}

// Only a whole certificate with its own key is a pair: one cut short by a full disk or a crash,
// or the halves of two pairs, would have the server fail at HTTPS from then on. Such a managed
// pair is made anew, and such a legacy pair is not carried over.
TEST_F(ManagedCertificates, OnlyAWholeMatchingPairCounts) {
    const Pair first = makePair("first");
    const Pair second = makePair("second");
    // Cutting the text in the middle loses the closing PEM line, as a write that stopped early
    // would.
    const auto half = [](const std::string& text) { return text.substr(0, text.size() / 2); };
    struct Case {
        const char* name;
        Pair pair;
    };
    // The first and last cases hold intact PEM texts, so checking that each file is complete is
    // not enough: the key must belong to the certificate, and the certificate file must hold a
    // certificate.
    const Case refused[] = {
        {"the key of another pair", {first.certificate, second.key}},
        {"a key cut short", {first.certificate, half(first.key)}},
        {"a certificate cut short", {half(first.certificate), first.key}},
        {"no PEM at all", {"certificate", "key"}},
        {"the key where the certificate belongs", {first.key, first.key}},
    };
    for (const auto& refusal : refused) {
        SCOPED_TRACE(refusal.name);
        fs::remove_all(helper_.paths().certsDir());
        fs::remove_all(legacyFolder());
        writePair(helper_.paths().certsDir(), refusal.pair);
        // The same bad pair stands in both places, so one run tests both refusals: the managed one
        // must not be kept, and carrying over the legacy one would print a different line.
        writeLegacyServer({{"cert.pem", refusal.pair.certificate}, {"key.pem", refusal.pair.key}});
        EXPECT_FALSE(haveManagedCerts(helper_));

        const Pair generated = expectAPairGenerated();
        // Checked here because expectAPairGenerated() compares the certificate alone.
        EXPECT_EQ(readFile(key()), generated.key);
        EXPECT_TRUE(haveManagedCerts(helper_));
    }
}

// A small disk over `folder` with exactly one page free: room for the certificate, none for the key.
std::unique_ptr<SmallDisk> diskWithOnePageFree(const fs::path& folder, std::string& whyNot) {
    fs::create_directories(folder);
    // 64 * 1024 bytes are 16 pages of 4096. A null result with the reason in whyNot lets the
    // caller skip the test where such a disk cannot be mounted.
    auto disk = SmallDisk::tryMount(folder, 64 * 1024, whyNot);
    if (!disk) return nullptr;
    const fs::path onePage = folder / "one-page";
    // This page is reserved before the disk is filled and given back afterwards, which leaves
    // exactly 4096 bytes free. Removing it before fill() would leave none.
    writeFile(onePage, std::string(4096, 'p'));
    disk->fill();
    fs::remove(onePage);
    return disk;
}

// Both failing steps put this same text between the parentheses of their own progress line.
const char* const kPairFullDisk =
    "Could not write the HTTPS certificate. There is not enough free space on this computer. Free some space, then "
    "try again.";

// A disk that fills between the certificate and the key leaves no half pair in either place the
// pair is written, and says why in the user's words; with room again the pair is written whole.
TEST_F(ManagedCertificates, AFullDiskLeavesNoHalfPair) {
    {
        SCOPED_TRACE("carried over from the legacy server");
        helper_.ensureDirectories();
        const Pair legacy = makePair("legacy");
        writeLegacyServer({{"cert.pem", legacy.certificate}, {"key.pem", legacy.key}});
        std::string whyNot;
        const auto disk = diskWithOnePageFree(helper_.paths().certsDir(), whyNot);
        // The skip leaves the whole test, so the generation part below does not run either.
        if (!disk) GTEST_SKIP() << whyNot;
        // After the failed carry-over a new pair is tried. Making openssl fail as well means that
        // a file found afterwards would be a leftover.
        KivControlHelper& helper = withFakeOpenssl("exit 1");
        bool made = true;
        EXPECT_EQ(progressOf([&] { return ensureManagedCerts(helper); }, made),
                  std::string("Could not carry over the legacy HTTPS certificate (") + kPairFullDisk +
                      "); generating a new one.\nopenssl could not generate an HTTPS certificate; HTTP only.\n");
        EXPECT_FALSE(made);
        EXPECT_EQ(pairFilesIn(helper.paths().certsDir()), std::vector<std::string>{});
        // Lists the whole folder, so a temporary file under another name would show up too; the
        // filler belongs to the disk.
        EXPECT_EQ(namesIn(helper.paths().certsDir()), std::vector<std::string>{".small-disk-filler"});
    }
    {
        SCOPED_TRACE("written into a generation");
        const Pair managed = makePair("managed");
        fs::remove_all(helper_.paths().certsDir());
        // The source pair lies outside the small disk, which covers only the generation's target
        // folder, so it is the copy that runs out of room.
        writePair(helper_.paths().certsDir(), managed);
        const fs::path generation = helper_.paths().generations() / "6.29.0-0123456789ab";
        const fs::path target = packageRoot(generation) / "server/certs";
        std::string whyNot;
        const auto disk = diskWithOnePageFree(target, whyNot);
        if (!disk) GTEST_SKIP() << whyNot;
        bool copied = true;
        EXPECT_EQ(progressOf([&] { return provisionCerts(helper_, generation); }, copied),
                  std::string("Could not stage HTTPS certs into the generation (") + kPairFullDisk + "); HTTP only.\n");
        EXPECT_FALSE(copied);
        EXPECT_EQ(namesIn(target), std::vector<std::string>{".small-disk-filler"});

        // The same call is repeated on the same folder, so this also shows that the failed attempt
        // left nothing to block a later one.
        disk->makeRoom();
        EXPECT_TRUE(progressOf([&] { return provisionCerts(helper_, generation); }, copied).empty());
        EXPECT_TRUE(copied);
        EXPECT_EQ(readFile(target / "cert.pem"), managed.certificate);
        EXPECT_EQ(readFile(target / "key.pem"), managed.key);
    }
}

struct HostNameCase {
    const char* hostName;
    const char* expected;
};

// The quotes make the empty host name visible in a test's output.
void PrintTo(const HostNameCase& name, std::ostream* out) { *out << '"' << name.hostName << '"'; }

class LocalHostNames : public ::testing::TestWithParam<HostNameCase> {};

TEST_P(LocalHostNames, OnlyAValidFirstLabelIsUsed) {
    EXPECT_EQ(localNetworkHostNameFor(GetParam().hostName), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, LocalHostNames,
                         ::testing::Values(HostNameCase{"studio", "studio.local"},
                                           HostNameCase{"studio.example.org", "studio.local"},
                                           HostNameCase{"my-mac-2", "my-mac-2.local"},
                                           HostNameCase{"", "localhost"}, HostNameCase{"-bad", "localhost"},
                                           HostNameCase{"evil/CN=x", "localhost"},
                                           HostNameCase{"a,IP:1.2.3.4", "localhost"}));

}  // namespace
