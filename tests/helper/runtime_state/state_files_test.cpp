// The four runtime state files: whatever is on disk, a load answers a whole record or none; saves
// make the private runtime folder; clears are quiet.
#include <chrono>
#include <functional>

#include "frame/helper_error.h"
#include "records/record_file.h"
#include "state/state_files.h"
#include "runtime_state_fixture.h"

namespace {

namespace fs = std::filesystem;

const RuntimeManifest kManifest{.version = "6.29.0",
                                .generationPath = "/g/6.29.0-0123456789ab",
                                .installedAt = "2026-05-01T09:30:00Z",
                                .previousVersions = {}};

const RuntimeTransaction kTransaction{.candidate = kManifest,
                                      .previousLaunchAgentPlist = std::string("<plist>\0\xff</plist>", 17),
                                      .phase = "staged",
                                      .startedAt = "2026-05-01T09:30:00Z"};

const InPlaceConfigurationTransaction kInPlace{.previousPlist = "<old/>",
                                               .candidatePlist = "<new/>",
                                               .previousPermissions = 0600,
                                               .phase = "staged",
                                               .startedAt = "2026-05-01T09:30:00Z"};

const MaintenanceLease kLease{.id = "lease",
                              .operationId = "op",
                              .nonce = "n",
                              .nonceSha256 = "d",
                              .operationKind = "server_restart",
                              .scope = "cross_boot",
                              .postcondition = "running",
                              .authorizedSuccessorGenerations = {"g1"},
                              .serverInstanceId = "s",
                              .sourceBootId = "b0",
                              .sourceGenerationId = "g0",
                              .bootId = "b0",
                              .generationId = "g0",
                              .expiresAt = 799000000.25};

class StateFiles : public RuntimeStateTest {
protected:
    const HelperPaths& paths() const { return helper_.paths(); }
};

TEST_F(StateFiles, SavedRecordsLoadBackEqual) {
    saveManifest(helper_, kManifest);
    saveTransaction(helper_, kTransaction);
    saveInPlaceConfigurationTransaction(helper_, kInPlace);
    saveMaintenanceLease(helper_, kLease);
    EXPECT_EQ(loadManifest(helper_), kManifest);
    EXPECT_EQ(loadTransaction(helper_), kTransaction);
    EXPECT_EQ(loadInPlaceConfigurationTransaction(helper_), kInPlace);
    EXPECT_EQ(loadMaintenanceLease(helper_), kLease);
    EXPECT_EQ(namesIn(paths().runtimeRoot()),
              (std::vector<std::string>{"active.json", "generations", "in-place-configuration.json", "staging",
                                        "transaction.json"}));
}

// The server keeps a committed operation in its own folder, which removing the application leaves;
// the receipt that opens it lives there too, so that the one never outlives the other.
TEST_F(StateFiles, TheReceiptLivesInTheServersFolderAndOutlivesTheApplicationsData) {
    const mode_t previous = ::umask(0);
    saveMaintenanceLease(helper_, kLease);
    ::umask(previous);
    EXPECT_EQ(paths().maintenanceLeaseURL(), home_.path() / ".kiv-glasses" / "maintenance-lease.json");
    EXPECT_EQ(modeOf(paths().maintenanceLeaseURL()), 0600);
    fs::remove_all(paths().support());
    EXPECT_EQ(loadMaintenanceLease(helper_), kLease);
}

// A stop made by an earlier release left its receipt in the runtime folder: Start still finds it
// there, and the next save or clear leaves it in one place only.
TEST_F(StateFiles, AReceiptInTheRuntimeFolderIsStillFoundAndMovesOutAtTheNextSave) {
    const fs::path earlier = paths().runtimeRoot() / "maintenance-lease.json";
    saveMaintenanceLease(helper_, kLease);
    fs::rename(paths().maintenanceLeaseURL(), earlier);
    EXPECT_EQ(loadMaintenanceLease(helper_), kLease);

    MaintenanceLease adopted = kLease;
    adopted.bootId = "b1";
    saveMaintenanceLease(helper_, adopted);
    EXPECT_FALSE(fs::exists(earlier));
    EXPECT_EQ(loadMaintenanceLease(helper_), adopted);

    fs::copy_file(paths().maintenanceLeaseURL(), earlier);
    clearMaintenanceLease(helper_);
    EXPECT_FALSE(fs::exists(earlier));
    EXPECT_EQ(loadMaintenanceLease(helper_), std::nullopt);
}

// Two receipts, one in each place: file times never choose between them (a clock stepped back, or a
// folder restored by a plain copy, makes either look newer). The server's folder is read first, a
// damaged file reads as none, and the move into the server's folder keeps both, unchanged, for the
// server's answer to settle; a damaged file in the runtime folder holds nothing back either.
struct TwoReceipts {
    const char* name;
    bool runtimeFolderSavedLast;
    bool newerDamaged;
    // Which one loads: "newer" or "older".
    const char* loads;
};

void PrintTo(const TwoReceipts& receipts, std::ostream* out) { *out << receipts.name; }

class ReceiptInBothPlaces : public StateFiles, public ::testing::WithParamInterface<TwoReceipts> {
protected:
    // `file` holds `lease` (or damaged bytes), saved `secondsAgo` seconds ago.
    void place(const fs::path& file, const MaintenanceLease& lease, bool damaged, int secondsAgo) {
        fs::create_directories(file.parent_path());
        writeFile(file, damaged ? std::string("{\"id\":\"cut short") : lease.toJSON().dump());
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }
    std::optional<MaintenanceLease> named(const char* which) const {
        return std::string(which) == "newer" ? newer : older;
    }

    MaintenanceLease older = kLease;
    MaintenanceLease newer = [] {
        MaintenanceLease later = kLease;
        later.operationId = "a-later-operation";
        return later;
    }();
};

TEST_P(ReceiptInBothPlaces, TheServersFolderIsReadFirstAndBothWaitForTheServer) {
    const TwoReceipts& row = GetParam();
    const fs::path& runtimeFolder = paths().runtimeFolderMaintenanceLeaseURL();
    const fs::path& serversFolder = paths().maintenanceLeaseURL();
    place(row.runtimeFolderSavedLast ? runtimeFolder : serversFolder, newer, row.newerDamaged, 60);
    place(row.runtimeFolderSavedLast ? serversFolder : runtimeFolder, older, false, 3600);
    const std::string inTheServersFolder = readFile(serversFolder);
    const std::string inTheRuntimeFolder = readFile(runtimeFolder);

    EXPECT_EQ(loadMaintenanceLease(helper_), named(row.loads));

    moveReceiptIntoServersFolder(helper_);
    EXPECT_EQ(loadMaintenanceLease(helper_), named(row.loads)) << "the move changed which receipt is read";
    EXPECT_EQ(readFile(serversFolder), inTheServersFolder) << "the move overwrote a receipt";
    EXPECT_EQ(readFile(runtimeFolder), inTheRuntimeFolder) << "the move removed a receipt";
    EXPECT_EQ(loadMaintenanceReceipts(helper_).size(), row.newerDamaged ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptInBothPlaces,
    ::testing::Values(TwoReceipts{"anEarlierReleaseSavedLast", true, false, "older"},
                      TwoReceipts{"theServersFolderSavedLast", false, false, "newer"},
                      TwoReceipts{"aDamagedFileOfAnEarlierReleaseSavedLast", true, true, "older"}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the server answered, the receipt it holds stays alone, in the server's folder, wherever it lay.
TEST_F(StateFiles, TheReceiptTheServerHoldsIsKeptAloneInTheServersFolder) {
    MaintenanceLease other = kLease;
    other.operationId = "an-earlier-operation";
    for (const bool heldInTheRuntimeFolder : {false, true}) {
        fs::create_directories(paths().runtimeRoot());
        fs::create_directories(paths().maintenanceLeaseURL().parent_path());
        writeFile(paths().maintenanceLeaseURL(), (heldInTheRuntimeFolder ? other : kLease).toJSON().dump());
        writeFile(paths().runtimeFolderMaintenanceLeaseURL(), (heldInTheRuntimeFolder ? kLease : other).toJSON().dump());

        keepOnlyReceipt(helper_, kLease);

        EXPECT_EQ(loadRecord<MaintenanceLease>(paths().maintenanceLeaseURL()), kLease) << heldInTheRuntimeFolder;
        EXPECT_FALSE(fs::exists(paths().runtimeFolderMaintenanceLeaseURL())) << heldInTheRuntimeFolder;
    }
}

// A damaged file in the server's folder (a save cut short) never holds the whole receipt in the
// runtime folder back, whichever step brings it over: the move of every locked run, or the server's
// answer that it holds that receipt. The damaged file is set aside beside it, unchanged, where a
// person finds it, and the whole receipt takes its place.
TEST_F(StateFiles, ADamagedFileInTheServersFolderIsSetAsideForTheWholeReceipt) {
    const std::string damaged = "{\"id\":\"cut short";
    const fs::path aside = paths().maintenanceLeaseURL().string() + damagedReceiptSuffix;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"the move of a locked run", [&] { moveReceiptIntoServersFolder(helper_); }},
        {"the server's answer", [&] { keepOnlyReceipt(helper_, kLease); }},
    };
    for (const auto& [step, bringOver] : steps) {
        fs::create_directories(paths().runtimeRoot());
        fs::create_directories(paths().maintenanceLeaseURL().parent_path());
        writeFile(paths().maintenanceLeaseURL(), damaged);
        writeFile(paths().runtimeFolderMaintenanceLeaseURL(), kLease.toJSON().dump());

        bringOver();

        EXPECT_EQ(loadRecord<MaintenanceLease>(paths().maintenanceLeaseURL()), kLease) << step;
        EXPECT_FALSE(fs::exists(paths().runtimeFolderMaintenanceLeaseURL())) << step;
        EXPECT_EQ(readFile(aside), damaged) << step << ": the damaged file was not set aside";
        fs::remove(aside);
    }
}

// A stop an earlier release made keeps its receipt in the runtime folder; once moved, removing the
// application no longer takes it.
TEST_F(StateFiles, AReceiptMovedOutOfTheRuntimeFolderOutlivesRemovingTheApplication) {
    fs::create_directories(paths().runtimeRoot());
    writeFile(paths().runtimeFolderMaintenanceLeaseURL(), kLease.toJSON().dump());
    const mode_t previous = ::umask(0);
    moveReceiptIntoServersFolder(helper_);
    ::umask(previous);
    EXPECT_EQ(modeOf(paths().maintenanceLeaseURL()), 0600);
    fs::remove_all(paths().support());
    EXPECT_EQ(loadMaintenanceLease(helper_), kLease);
    moveReceiptIntoServersFolder(helper_);
    EXPECT_EQ(loadMaintenanceLease(helper_), kLease) << "a second move changed nothing";
}

TEST_F(StateFiles, ASaveMakesThePrivateRuntimeFolderAndAnOwnerOnlyFile) {
    const mode_t previous = ::umask(0);
    saveManifest(helper_, kManifest);
    ::umask(previous);
    EXPECT_EQ(modeOf(paths().runtimeRoot()), 0700);
    EXPECT_EQ(modeOf(paths().manifestURL()), 0600);
    EXPECT_EQ(readFile(paths().manifestURL()).find(' '), std::string::npos) << "no whitespace in the file";
    EXPECT_EQ(readFile(paths().manifestURL()).find("workDirectory"), std::string::npos) << "empty optionals left out";
}

TEST_F(StateFiles, ASaveRefusesARuntimeFolderThatIsALink) {
    fs::create_directories(paths().support());
    fs::create_directory(home_.path() / "elsewhere");
    fs::create_directory_symlink(home_.path() / "elsewhere", paths().runtimeRoot());
    EXPECT_EQ(errorOf([&] { saveTransaction(helper_, kTransaction); }),
              "Unsafe directory path: ~/Library/Application Support/Kiv Control/runtime");
    EXPECT_TRUE(fs::is_empty(home_.path() / "elsewhere"));
}

struct DiskContent {
    const char* name;
    std::optional<std::string> text;  // nothing: no file at all
};

void PrintTo(const DiskContent& content, std::ostream* out) { *out << content.name; }

class StateFileContent : public StateFiles, public ::testing::WithParamInterface<DiskContent> {};

TEST_P(StateFileContent, AnythingShortOfAWholeRecordLoadsAsNone) {
    if (GetParam().text) {
        for (const fs::path* file : {&paths().manifestURL(), &paths().transactionURL(), &paths().inPlaceConfigurationURL(),
                                     &paths().maintenanceLeaseURL()}) {
            writeFile(*file, *GetParam().text);
        }
    }
    EXPECT_FALSE(loadManifest(helper_));
    EXPECT_FALSE(loadTransaction(helper_));
    EXPECT_FALSE(loadInPlaceConfigurationTransaction(helper_));
    EXPECT_FALSE(loadMaintenanceLease(helper_));
}

INSTANTIATE_TEST_SUITE_P(
    Garbage, StateFileContent,
    ::testing::Values(DiskContent{"absent", std::nullopt}, DiskContent{"empty", ""},
                      DiskContent{"truncated", "{\"version\":\"6.29.0\",\"generationPath\":"},
                      DiskContent{"notJSON", "version=6.29.0"}, DiskContent{"array", "[]"},
                      DiskContent{"noRequiredFields", "{\"phase\":\"staged\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StateFiles, UnknownKeysAreIgnored) {
    writeFile(paths().manifestURL(),
              "{\"version\":\"6.29.0\",\"generationPath\":\"/g/6.29.0-0123456789ab\",\"installedAt\":"
              "\"2026-05-01T09:30:00Z\",\"previousVersions\":[],\"futureField\":{\"x\":1}}");
    EXPECT_EQ(loadManifest(helper_), kManifest);
}

TEST_F(StateFiles, ClearRemovesThePresentFileAndIsQuietOtherwise) {
    saveTransaction(helper_, kTransaction);
    saveMaintenanceLease(helper_, kLease);
    saveInPlaceConfigurationTransaction(helper_, kInPlace);
    for (int round = 0; round < 2; ++round) {
        clearTransaction(helper_);
        clearMaintenanceLease(helper_);
        clearInPlaceConfigurationTransaction(helper_);
    }
    EXPECT_FALSE(fs::exists(paths().transactionURL()));
    EXPECT_FALSE(fs::exists(paths().maintenanceLeaseURL()));
    EXPECT_FALSE(fs::exists(paths().inPlaceConfigurationURL()));
}

TEST_F(StateFiles, ClearWithoutARuntimeFolderDoesNothing) {
    EXPECT_NO_THROW(clearTransaction(helper_));
    EXPECT_FALSE(fs::exists(paths().runtimeRoot()));
}

}  // namespace
