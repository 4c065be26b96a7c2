#pragma once
// What the launch agent, verification and manifest tests share: a helper on a fresh test home
// whose PATH starts with a stand-in node of a chosen version, a clock stopped at a known instant,
// and generation folders with the files the layout names.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "support/test_files.h"
#include "frame/clock.h"
#include "frame/kiv_control_helper.h"
#include "encoding/digests.h"
#include "generations/generation_layout.h"
#include "support/temp_home.h"

// 2026-05-01T09:30:00Z
class StoppedClock : public Clock {
public:
    std::chrono::system_clock::time_point now() const override {
        return std::chrono::system_clock::time_point(std::chrono::seconds(1777627800));
    }
};

class GenerationTest : public ::testing::Test {
protected:
    GenerationTest() { useNodeVersion("v22.1.0"); }

    // A stand-in node first on the helper's PATH: "--version" prints `printed` (exits 1 when it
    // is empty); any other run records its arguments in "<home>/server-ran" and stays up a while,
    // as a server would. The helper object is made anew so that it sees the new PATH.
    void useNodeVersion(const std::string& printed) {
        const std::filesystem::path node = standInNode();
        writeFile(node,
                  "#!/bin/sh\n"
                  "if [ \"$1\" = --version ]; then\n" +
                      (printed.empty() ? std::string("  exit 1\n") : "  echo " + printed + "\n  exit 0\n") +
                      "fi\n"
                      "echo \"$@\" > \"$HOME/server-ran\"\n"
                      "exec sleep 30\n");
        ::chmod(node.c_str(), 0700);
        Environment environment = home.environment();
        environment["PATH"] = node.parent_path().string() + ":" + environment["PATH"];
        helper = std::make_unique<KivControlHelper>(environment, clock);
    }

    std::filesystem::path standInNode() const { return home.path() / "stand-in-bin" / "node"; }

    // A complete generation folder under the generations folder, its package named `packageName`.
    std::filesystem::path makeGeneration(const std::string& folderName, const std::string& version = "6.29.0",
                                         const std::string& packageName = KivControlHelper::packageName) const {
        const std::filesystem::path folder = helper->paths().generations() / folderName;
        const RuntimePaths layout = runtimePaths(folder);
        writeFile(layout.launcher, "// launcher of " + folderName + "\n");
        writeFile(layout.packageJSON, "{\"name\":\"" + packageName + "\",\"version\":\"" + version + "\"}\n");
        writeFile(layout.server, "console.log('server');\n");
        writeFile(layout.tsx, "export {};\n");
        writeFile(registryArtifact(folder), "tarball bytes of " + folderName);
        return folder;
    }

    static std::string integrityOf(const std::filesystem::path& folder) {
        return registryIntegrity(registryArtifact(folder));
    }

    TempHome home;
    StoppedClock clock;
    std::unique_ptr<KivControlHelper> helper;
};
