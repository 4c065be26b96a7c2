// The helper's own folders are made private (0700, whatever the file-creation mask) and a link
// or a file where a folder or a trusted file belongs is refused, with the home shown as "~".

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

#include "frame/kiv_control_helper.h"
#include "support/helper_error_text.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

// Builds homes, lets the helper create or check folders and files in them, and compares the result
// with what is on disk. Modes are read with lstat, so a link is judged by its own mode instead of
// its target's, and a missing entry gives nothing. The list from stateFolders fixes the order of
// handling, which the refusal cases use to tell which folders must be finished and which
// untouched. Further tests cover links higher up a path, threads racing over one home, the check
// of a single file and the shortening of home paths.
std::optional<unsigned> permissionsOf(const fs::path& path) {
    struct stat attributes {};
    if (lstat(path.c_str(), &attributes) != 0) return std::nullopt;
    // The file type is masked off, but the set-user, set-group and sticky bits stay, so a folder
    // with mode 02700 would not pass as 0700.
    return attributes.st_mode & 07777;
}

// Sets the file-creation mask for one test and puts the old one back.
class ScopedUmask {
public:
    // umask returns the mask it replaces, so one call both sets the new mask and yields the one to
    // restore. The mask belongs to the whole process, threads included.
    explicit ScopedUmask(mode_t mask) : previous_(umask(mask)) {}
    ~ScopedUmask() { umask(previous_); }

private:
    mode_t previous_;
};

// The nine folders in the order they are handled.
std::vector<fs::path> stateFolders(const HelperPaths& paths) {
    // RefusalCase::foldersHandledBefore counts positions in this list: the support folder is 0,
    // the logs 5, the configuration folder 6 and the launch agent's folder 8. A change of order
    // has to be carried over there.
    return {paths.support(), paths.runtimeRoot(), paths.generations(), paths.stagingRoot(), paths.stableBin(),
            paths.logs(),    paths.configDir(),   paths.certsDir(),    paths.plistURL().parent_path()};
}

class PrivateFolders : public ::testing::Test {
protected:
    // Declared before the helper because members are initialised in this order and the helper is
    // built from this home's environment.
    TempHome home;
    KivControlHelper helper{home.environment()};
};

TEST_F(PrivateFolders, FreshHomeGetsNinePrivateFoldersAndPrivateParentsWhateverTheMask) {
    // Mask 022 would turn a default 0777 into 0755, too open. Mask 0277 strips even the owner's
    // write bit from 0700, and nothing could then be created inside that folder.
    for (mode_t mask : {022, 0277}) {  // 0277 would leave a new folder 0500 without an explicit mode
        SCOPED_TRACE(mask);
        TempHome fresh;
        KivControlHelper freshHelper(fresh.environment());
        {
            // Lives in its own block so the old mask is back before the checks and before the next
            // round sets up its home.
            ScopedUmask scoped(mask);
            freshHelper.ensureDirectories();
            freshHelper.ensureDirectories();  // a second call finds everything in place
        }
        for (const auto& folder : stateFolders(freshHelper.paths())) EXPECT_EQ(permissionsOf(folder), 0700u) << folder;
        // These parents are not in stateFolders, so they are checked separately.
        for (const char* parent : {"Library", "Library/Application Support", "Library/Logs"}) {
            EXPECT_EQ(permissionsOf(fresh.path() / parent), 0700u) << parent;
        }
    }
}

TEST_F(PrivateFolders, ExistingFolderIsMadePrivate) {
    const fs::path agents = helper.paths().plistURL().parent_path();
    // With 0000 even the owner cannot list or enter the folder, yet the owner may still change its
    // mode. The second round reuses the folder that the first one left at 0700.
    for (unsigned mode : {0755u, 0000u}) {
        fs::create_directories(agents);
        fs::permissions(agents, static_cast<fs::perms>(mode));
        helper.ensureDirectories();
        EXPECT_EQ(permissionsOf(agents), 0700u) << std::oct << mode;
    }
}

// What stands in the way, where, and the folders handled before the refusal.
struct RefusalCase {
    const char* description;
    // A function instead of a path, because every case gets its own home and the path is known
    // only then.
    std::function<fs::path(const HelperPaths&)> folder;
    std::function<void(const fs::path& where, const fs::path& home)> place;
    const char* message;
    // Index of the blocked folder in stateFolders, which equals the number of folders already made
    // private.
    size_t foldersHandledBefore;
};

TEST_F(PrivateFolders, RefusesAnythingButAFolderInOrderOfHandling) {
    // The target is a real folder, so a check that followed the link would accept it.
    auto linkToFolder = [](const fs::path& where, const fs::path& home) {
        fs::create_directories(home / "elsewhere");
        fs::create_directory_symlink(home / "elsewhere", where);
    };
    auto danglingLink = [](const fs::path& where, const fs::path& home) {
        fs::create_symlink(home / "not-there", where);
    };
    auto regularFile = [](const fs::path& where, const fs::path&) { std::ofstream(where) << "x"; };
    const RefusalCase cases[] = {
        {"link at the configuration folder", [](const HelperPaths& p) { return p.configDir(); }, linkToFolder,
         "Unsafe directory path: ~/.kiv-glasses", 6},
        {"link at the LaunchAgents folder", [](const HelperPaths& p) { return p.plistURL().parent_path(); },
         linkToFolder, "Unsafe directory path: ~/Library/LaunchAgents", 8},
        {"file at the log folder", [](const HelperPaths& p) { return p.logs(); }, regularFile,
         "Unsafe directory path: ~/Library/Logs/Kiv Glasses", 5},
        {"link to nothing at the support folder", [](const HelperPaths& p) { return p.support(); }, danglingLink,
         "Unsafe directory path: ~/Library/Application Support/Kiv Control", 0},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.description);
        TempHome caseHome;
        KivControlHelper caseHelper(caseHome.environment());
        const fs::path where = item.folder(caseHelper.paths());
        // Only the parent is made, which leaves the name itself free for the obstacle.
        fs::create_directories(where.parent_path());
        item.place(where, caseHome.path());

        EXPECT_EQ(helperErrorOf([&] { caseHelper.ensureDirectories(); }), item.message);

        const std::vector<fs::path> order = stateFolders(caseHelper.paths());
        for (size_t index = 0; index < order.size(); ++index) {
            // For the link at the configuration folder, positions 0 to 5 must be private, the link
            // itself is skipped and position 8 must not exist.
            if (index < item.foldersHandledBefore) {
                // The refusal does not undo the folders finished before it.
                EXPECT_EQ(permissionsOf(order[index]), 0700u) << order[index];
            } else if (order[index] != where && !order[index].string().starts_with(where.string() + "/")) {
                // Entries below the obstacle are left out, and the added slash keeps a sibling
                // with a longer name from counting as one. symlink_status also sees a link that
                // leads nowhere.
                EXPECT_FALSE(fs::exists(fs::symlink_status(order[index]))) << order[index] << " was touched";
            }
        }
        EXPECT_FALSE(fs::exists(caseHome.path() / "not-there"));
        // A folder made through the link would turn up here, inside the link's target.
        EXPECT_FALSE(fs::exists(caseHome.path() / "elsewhere/certs"));
    }
}

TEST_F(PrivateFolders, LinkHigherUpThePathIsFollowed) {
    fs::create_directories(home.path() / "real-library");
    fs::create_directory_symlink(home.path() / "real-library", home.path() / "Library");
    // The link is a parent here, not one of the helper's own folders, so it is followed and must
    // survive.
    helper.ensureDirectories();
    EXPECT_EQ(permissionsOf(home.path() / "real-library/Logs/Kiv Glasses"), 0700u);
    EXPECT_TRUE(fs::is_symlink(home.path() / "Library"));
}

TEST_F(PrivateFolders, FolderOutsideHomeIsNamedInFull) {
    TempHome outside;
    const fs::path link = outside.path() / "linked";
    fs::create_directory_symlink(outside.path(), link);
    EXPECT_EQ(helperErrorOf([&] { helper.ensurePrivateDirectory(link); }), "Unsafe directory path: " + link.string());
}

TEST_F(PrivateFolders, ConcurrentCallsAllSucceed) {
    for (int round = 0; round < 10; ++round) {
        TempHome roundHome;
        // Sized before the threads start, so the references they hold stay valid. Each thread
        // writes to its own slot, which needs no lock.
        std::vector<std::string> failures(6);
        std::vector<std::thread> threads;
        for (auto& failure : failures) {
            threads.emplace_back([&roundHome, &failure] {
                try {
                    // Another thread may create a folder between this one's look and its own
                    // attempt, and that must count as success. A new home per round brings the
                    // race back.
                    KivControlHelper(roundHome.environment()).ensureDirectories();
                } catch (const std::exception& error) {
                    // An exception that left the thread's function would end the whole test
                    // program.
                    failure = error.what();
                }
            });
        }
        for (auto& thread : threads) thread.join();
        for (const auto& failure : failures) EXPECT_EQ(failure, "");
    }
}

TEST_F(PrivateFolders, PrivateRegularFileCheck) {
    const fs::path config = home.path() / ".kiv-glasses";
    fs::create_directories(config / "folder");
    std::ofstream(config / "real.env") << "KIV_API_TOKEN=x\n";
    fs::permissions(config / "real.env", static_cast<fs::perms>(0644));
    // The link points at a file that passes the check by itself, so the refusal below can come
    // only from the link.
    fs::create_symlink(config / "real.env", config / ".env");

    EXPECT_EQ(helperErrorOf([&] { helper.validatePrivateRegularFile(config / ".env"); }),
              "Unsafe file path: ~/.kiv-glasses/.env");
    EXPECT_EQ(helperErrorOf([&] { helper.validatePrivateRegularFile(config / "folder"); }),
              "Unsafe file path: ~/.kiv-glasses/folder");

    EXPECT_NO_THROW(helper.validatePrivateRegularFile(config / "real.env"));
    EXPECT_EQ(permissionsOf(config / "real.env"), 0644u);  // checked, never changed

    // Nothing there: the platform's own error, not a refusal.
    EXPECT_THROW(helper.validatePrivateRegularFile(config / "missing"), fs::filesystem_error);
}

TEST(RedactPath, WritesTheHomeFolderAsTilde) {
    Environment environment{{"KIV_CONTROL_TEST_HOME", "/tmp/h"}};
    KivControlHelper helper(environment);
    // The rows below are written for this home and would mean nothing with another one.
    ASSERT_EQ(helper.home(), "/tmp/h");
    // The match is on text at a folder boundary: "/tmp/h2/x" begins with the same characters but
    // is another folder. Dots are not resolved, letter case counts, and the "/private" spelling
    // stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/h", "~"},
        {"/tmp/h/workspace", "~/workspace"},
        {"/tmp/h/", "~/"},
        {"/tmp/h/a/../b", "~/a/../b"},
        {"/tmp/h2/x", "/tmp/h2/x"},
        {"/private/tmp/h/x", "/private/tmp/h/x"},
        {"/TMP/h/x", "/TMP/h/x"},
        {"tmp/h/x", "tmp/h/x"},
        {"", ""},
    };
    for (const auto& [path, shown] : cases) EXPECT_EQ(helper.redactPath(path), shown) << path;
}

}  // namespace
