/*
 * Lets a test and a shell program talk through small files in one folder of the test home. The
 * scripting methods write the answers there, each npm run reads them anew and appends its
 * arguments, and npmRuns reads those back. The constructor scripts a run in which every step
 * succeeds before it builds the helper, so a test overrides only the answers it is about, ahead of
 * the helper call that should see them. Expected digests are computed from the same files npm
 * copies, so they follow whatever was scripted.
 */
#pragma once
// A helper on a test home whose "npm" and "node" are stand-in shell programs: npm records every
// run's arguments and answers as the test scripted it (view answer, packed tarball, installed
// layout, exit statuses), so each test states exactly what npm does without any registry.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "frame/kiv_control_helper.h"
#include "encoding/digests.h"
#include "generations/generation_layout.h"
#include "support/temp_home.h"

class StandInNpm : public ::testing::Test {
protected:
    StandInNpm() {
        // The folders come first, because the stream in writeProgram does not create missing ones.
        std::filesystem::create_directories(tools());
        std::filesystem::create_directories(script());
        writeProgram("node", "exit 0");
        writeProgram("npm", npmProgram());
        answerView(0, "{}");
        packs("orrin-ziradez-ezoduv-6.29.0.tgz", "registry tarball bytes");
        installExits(0);
        installsLauncher("launcher of the fake server");
        writeFile(script() / "loader", "loader");
        Environment environment = home_.environment();
        environment["PATH"] = tools().string() + ":/usr/bin:/bin";
        environment["NPM_CONFIG_REGISTRY"] = "http://127.0.0.1:9/";
        helper_ = std::make_unique<KivControlHelper>(environment);
    }

    const KivControlHelper& helper() const { return *helper_; }
    const HelperPaths& paths() const { return helper_->paths(); }

    // --- Scripting npm ----------------------------------------------------------------------
    void answerView(int status, const std::string& answer) const {
        writeFile(script() / "view-status", std::to_string(status));
        writeFile(script() / "view-answer", answer);
    }
    // `npm pack` writes `bytes` as `fileName` into its destination and reports that name.
    void packs(const std::string& fileName, const std::string& bytes, int status = 0) const {
        writeFile(script() / "pack-name", fileName);
        writeFile(script() / "pack-bytes", bytes);
        writeFile(script() / "pack-status", std::to_string(status));
        // The nested braces make an array of one object, such as [{"filename":"a.tgz"}]; dump
        // escapes whatever the name contains.
        const nlohmann::json answer = nlohmann::json::array({{{"filename", fileName}}});
        writeFile(script() / "pack-answer", answer.dump());
    }
    // The status takes effect after the package has been laid out, so a failing install still
    // leaves its files behind.
    void installExits(int status) const { writeFile(script() / "install-status", std::to_string(status)); }
    // `npm install` lays out the package (name, version 6.29.0, this launcher) and its loader.
    void installsLauncher(const std::string& launcher) const { writeFile(script() / "launcher", launcher); }
    // The npm program copies the loader only if this file exists, and its exit status does not
    // depend on it.
    void installsNoLoader() const { std::filesystem::remove(script() / "loader"); }

    // The integrity string of what `npm pack` delivers.
    std::string packedIntegrity() const { return registryIntegrity(script() / "pack-bytes"); }
    std::string launcherDigest() const { return sha256(script() / "launcher"); }

    // Each npm run's arguments, oldest first.
    std::vector<std::vector<std::string>> npmRuns() const {
        std::vector<std::vector<std::string>> runs;
        // Before the first run there is no such file; the stream then fails to open and the result
        // is an empty list.
        std::ifstream calls(script() / "calls");
        std::vector<std::string> run;
        for (std::string line; std::getline(calls, line);) {
            // The separator line closes a run. The lines "pack", "--json", separator, "install",
            // separator give two runs, of two arguments and of one. An empty argument is an empty
            // line and is kept.
            if (line == "\x1e") {
                runs.push_back(run);
                run.clear();
            } else {
                run.push_back(line);
            }
        }
        return runs;
    }
    // Each run overwrites this file, so it holds the value of the latest one.
    std::string registrySeenByNpm() const { return readFile(script() / "registry"); }

    // --- Looking at the result ----------------------------------------------------------------
    std::vector<std::filesystem::path> stagingFolders() const { return entriesOf(paths().stagingRoot()); }
    std::vector<std::filesystem::path> generationFolders() const { return entriesOf(paths().generations()); }

    static std::vector<std::filesystem::path> entriesOf(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> entries;
        std::error_code ignored;
        // A folder that does not exist sets the error code and yields an empty list, so tests can
        // ask about folders the helper never created.
        for (std::filesystem::directory_iterator item(folder, ignored), end; !ignored && item != end; ++item) {
            entries.push_back(item->path());
        }
        // Directory order is unspecified; sorting lets tests compare whole lists.
        std::sort(entries.begin(), entries.end());
        return entries;
    }

private:
    std::filesystem::path tools() const { return home_.path() / "tools"; }
    std::filesystem::path script() const { return home_.path() / "npm-script"; }

    void writeProgram(const std::string& name, const std::string& body) const {
        const std::filesystem::path program = tools() / name;
        // The temporary stream closes at the end of this statement, so the program is fully
        // written before it is made executable and run.
        std::ofstream(program) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    // Arguments go one per line, each run closed by a record separator line.
    std::string npmProgram() const {
        const std::string dir = script().string();
        // Octal 036 is the \x1e that npmRuns looks for. Arguments are joined and padded with
        // spaces so that a command matches only as a whole word: " --silent pack " matches pack,
        // while --pack-destination alone does not. The option function prints the argument that
        // follows the named one, which is how pack and install find their folders. A command other
        // than view, pack or install exits with 99.
        return "S='" + dir + "'\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$S/calls\"\n"
               "printf '\\036\\n' >> \"$S/calls\"\n"
               "printf '%s' \"$NPM_CONFIG_REGISTRY\" > \"$S/registry\"\n"
               "option() { want=$1; shift;\n"
               "  while [ $# -gt 0 ]; do [ \"$1\" = \"$want\" ] && { echo \"$2\"; return; }; shift; done; }\n"
               "case \" $* \" in\n"
               "*' view '*) cat \"$S/view-answer\"; exit $(cat \"$S/view-status\");;\n"
               "*' pack '*) d=$(option --pack-destination \"$@\");\n"
               "  cp \"$S/pack-bytes\" \"$d/$(cat \"$S/pack-name\")\";\n"
               "  cat \"$S/pack-answer\"; exit $(cat \"$S/pack-status\");;\n"
               "*' install '*) p=$(option --prefix \"$@\")/node_modules; r=\"$p/@orrin/ziradez-ezoduv\";\n"
               "  mkdir -p \"$r/bin\" \"$r/server\" \"$p/tsx/dist/esm\";\n"
               "  cp \"$S/launcher\" \"$r/bin/managed-server.cjs\";\n"
               "  echo '{\"name\":\"@orrin/ziradez-ezoduv\",\"version\":\"6.29.0\"}' > \"$r/package.json\";\n"
               "  echo 'server' > \"$r/server/index.ts\";\n"
               "  [ -f \"$S/loader\" ] && cp \"$S/loader\" \"$p/tsx/dist/esm/index.mjs\";\n"
               "  exit $(cat \"$S/install-status\");;\n"
               "esac\n"
               "exit 99";
    }

    // Declared before helper_, so the home exists when the helper is built and outlives it.
    TempHome home_;
    // Held by pointer because the helper can be built only once the constructor body has completed
    // the environment.
    std::unique_ptr<KivControlHelper> helper_;
};
