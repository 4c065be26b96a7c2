// Turns a launch agent property list into a JobDefinition through libplist.

#include "job_property_list.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include <plist/plist.h>

#include "launchd_failure.h"
#include "service_target.h"

namespace {

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using OwnedPlist = std::unique_ptr<void, PlistFree>;

class JobReader {
public:
    JobReader(plist_t root, std::string source) : root_(root), source_(std::move(source)) {}

    JobDefinition read() const {
        JobDefinition job;
        job.label = requiredLabel();
        job.arguments = stringArray("ProgramArguments");
        job.program = optionalString("Program");
        if (job.program.empty()) {
            if (job.arguments.empty()) fail("has neither Program nor ProgramArguments");
            job.program = job.arguments.front();
        } else if (job.arguments.empty()) {
            job.arguments.push_back(job.program);
        }
        job.environment = stringDictionary("EnvironmentVariables");
        job.workingDirectory = optionalString("WorkingDirectory");
        job.standardOutPath = optionalString("StandardOutPath");
        job.standardErrorPath = optionalString("StandardErrorPath");
        job.runAtLoad = optionalBoolean("RunAtLoad");
        job.keepAlive = keepAlive();
        job.throttleInterval = optionalSeconds("ThrottleInterval", job.throttleInterval);
        job.startInterval = optionalSeconds("StartInterval", job.startInterval);
        job.exitTimeout = optionalSeconds("ExitTimeOut", job.exitTimeout);
        return job;
    }

private:
    [[noreturn]] void fail(const std::string& problem) const {
        throw JobFileError(launchd_error::inputOutput, source_ + ": " + problem + ".");
    }

    plist_t entry(const char* key) const { return plist_dict_get_item(root_, key); }

    static std::string stringValue(plist_t node) {
        char* raw = nullptr;
        plist_get_string_val(node, &raw);
        std::string text = raw ? raw : "";
        std::free(raw);
        return text;
    }

    std::string requiredLabel() const {
        const std::string label = optionalString("Label");
        if (label.empty()) fail("has no Label");
        if (!isValidLabel(label)) fail("has a Label with characters other than letters, digits and . _ - @ +");
        return label;
    }

    std::string optionalString(const char* key) const {
        plist_t node = entry(key);
        if (!node) return {};
        if (plist_get_node_type(node) != PLIST_STRING) fail(std::string(key) + " must be a string");
        return stringValue(node);
    }

    bool optionalBoolean(const char* key) const {
        plist_t node = entry(key);
        if (!node) return false;
        if (plist_get_node_type(node) != PLIST_BOOLEAN) fail(std::string(key) + " must be a Boolean");
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }

    int optionalSeconds(const char* key, int fallback) const {
        plist_t node = entry(key);
        if (!node) return fallback;
        if (plist_get_node_type(node) != PLIST_UINT) fail(std::string(key) + " must be an integer");
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Negative integers arrive as huge unsigned values; both are refused.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            fail(std::string(key) + " must be a number of seconds from 0 to 2147483647");
        }
        return static_cast<int>(value);
    }

    std::vector<std::string> stringArray(const char* key) const {
        plist_t node = entry(key);
        if (!node) return {};
        if (plist_get_node_type(node) != PLIST_ARRAY) fail(std::string(key) + " must be an array of strings");
        std::vector<std::string> values;
        const std::uint32_t count = plist_array_get_size(node);
        for (std::uint32_t index = 0; index < count; ++index) {
            plist_t item = plist_array_get_item(node, index);
            if (plist_get_node_type(item) != PLIST_STRING) fail(std::string(key) + " must be an array of strings");
            values.push_back(stringValue(item));
        }
        return values;
    }

    std::map<std::string, std::string> stringDictionary(const char* key) const {
        plist_t node = entry(key);
        if (!node) return {};
        if (plist_get_node_type(node) != PLIST_DICT) fail(std::string(key) + " must be a dictionary of strings");
        std::map<std::string, std::string> values;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        bool allStrings = true;
        while (iterator) {
            char* name = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &name, &value);
            if (!name) break;
            if (value && plist_get_node_type(value) == PLIST_STRING) {
                values[name] = stringValue(value);
            } else {
                allStrings = false;
            }
            std::free(name);
        }
        std::free(iterator);
        if (!allStrings) fail(std::string(key) + " must be a dictionary of strings");
        return values;
    }

    KeepAlivePolicy keepAlive() const {
        plist_t node = entry("KeepAlive");
        if (!node) return KeepAlivePolicy::never;
        if (plist_get_node_type(node) == PLIST_BOOLEAN) {
            return optionalBoolean("KeepAlive") ? KeepAlivePolicy::always : KeepAlivePolicy::never;
        }
        if (plist_get_node_type(node) != PLIST_DICT) fail("KeepAlive must be a Boolean or a dictionary");
        plist_t successfulExit = plist_dict_get_item(node, "SuccessfulExit");
        if (!successfulExit) return KeepAlivePolicy::always;
        if (plist_get_node_type(successfulExit) != PLIST_BOOLEAN) fail("KeepAlive's SuccessfulExit must be a Boolean");
        std::uint8_t value = 0;
        plist_get_bool_val(successfulExit, &value);
        return value != 0 ? KeepAlivePolicy::afterSuccess : KeepAlivePolicy::afterFailure;
    }

    plist_t root_;
    std::string source_;
};

}  // namespace

JobDefinition parseJobPropertyList(const std::string& bytes, const std::string& source) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw JobFileError(launchd_error::inputOutput, source + ": the file is too large to be a property list.");
    }
    plist_t parsed = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &parsed);
    const OwnedPlist root(parsed);
    if (!parsed) throw JobFileError(launchd_error::inputOutput, source + ": not a property list.");
    if (plist_get_node_type(parsed) != PLIST_DICT) {
        throw JobFileError(launchd_error::inputOutput, source + ": the property list is not a dictionary.");
    }
    return JobReader(parsed, source).read();
}

JobDefinition readJobPropertyList(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        throw JobFileError(launchd_error::noSuchFile, path.string() + ": no such file.");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) throw JobFileError(launchd_error::inputOutput, path.string() + ": the file cannot be read.");
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) throw JobFileError(launchd_error::inputOutput, path.string() + ": the file cannot be read.");
    return parseJobPropertyList(bytes.str(), path.string());
}
