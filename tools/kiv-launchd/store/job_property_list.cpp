// Turns a launch agent property list into a JobDefinition through libplist, opened on first use.

#include "store/job_property_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "kiv_common/bounded_input.h"
#include "kiv_common/property_list_bounds.h"

#include "frame/launchd_failure.h"
#include "frame/plist_functions.h"
#include "frame/service_target.h"

namespace {

// Turns the bytes of a property list into a JobDefinition, or throws a JobFileError whose text
// starts with the source's name. The bytes pass checks of size, nesting, value count and NUL
// characters before libplist parses them, since its tree code must not meet an unbounded document.
// JobReader then copies the honoured keys out of the parsed tree, which an owning pointer frees on
// return or throw. A last check refuses text that JSON could not store.
struct PlistFree {
    const PlistFunctions* plist;
    void operator()(void* node) const { plist->freeNode(static_cast<plist_t>(node)); }
};
using OwnedPlist = std::unique_ptr<void, PlistFree>;

// Reads one job from a dictionary node. An absent optional key gives an empty value or a default,
// while a key present with the wrong type throws, so a mistyped setting is not silently ignored.
class JobReader {
public:
    JobReader(const PlistFunctions& plist, plist_t root, std::string source)
        : plist_(plist), root_(root), source_(std::move(source)) {}

    JobDefinition read() const {
        JobDefinition job;
        job.label = requiredLabel();
        job.arguments = stringArray("ProgramArguments");
        job.program = optionalString("Program");
        // An empty Program counts as absent. ProgramArguments of ["/bin/a", "-v"] alone runs
        // /bin/a with both entries as its argument vector; Program "/bin/a" alone gives the vector
        // ["/bin/a"]. After this block both program and arguments are filled.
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
        // The fallback passed in is the field's own default from JobDefinition: 10 here, then 0
        // and 5 for the next two.
        job.throttleInterval = optionalSeconds("ThrottleInterval", job.throttleInterval);
        job.startInterval = optionalSeconds("StartInterval", job.startInterval);
        job.exitTimeout = optionalSeconds("ExitTimeOut", job.exitTimeout);
        return job;
    }

private:
    // Never returns, so callers can use a value straight after the check that guards it. The
    // problem is worded to follow the source's name, as in "<source>: has no Label."
    [[noreturn]] void fail(const std::string& problem) const {
        throw JobFileError(launchd_error::inputOutput, source_ + ": " + problem + ".");
    }

    // Null when the key is absent. The node belongs to the tree and must not be freed by the
    // caller.
    plist_t entry(const char* key) const { return plist_.dictionaryItem(root_, key); }

    // A NUL would cut the text short wherever it is used (a path, an argument, a variable).
    std::string stringValue(plist_t node) const {
        std::uint64_t length = 0;
        // The copy uses the stated length instead of stopping at the first NUL, so that the search
        // below can find one.
        const char* raw = plist_.stringValue(node, &length);
        std::string text = raw ? std::string(raw, static_cast<std::size_t>(length)) : std::string();
        if (text.find('\0') != std::string::npos) fail("holds a string with a NUL character");
        return text;
    }

    std::string requiredLabel() const {
        const std::string label = optionalString("Label");
        // A missing Label and an empty one both end here, as optionalString returns empty text for
        // either.
        if (label.empty()) fail("has no Label");
        if (!isValidLabel(label)) fail("has a Label with characters other than letters, digits and . _ - @ +");
        return label;
    }

    std::string optionalString(const char* key) const {
        plist_t node = entry(key);
        if (!node) return {};
        if (plist_.nodeType(node) != PLIST_STRING) fail(std::string(key) + " must be a string");
        return stringValue(node);
    }

    bool optionalBoolean(const char* key) const {
        plist_t node = entry(key);
        if (!node) return false;
        if (plist_.nodeType(node) != PLIST_BOOLEAN) fail(std::string(key) + " must be a Boolean");
        std::uint8_t value = 0;
        plist_.boolValue(node, &value);
        return value != 0;
    }

    int optionalSeconds(const char* key, int fallback) const {
        plist_t node = entry(key);
        if (!node) return fallback;
        // Reals and numbers written as strings are refused too. Zero is accepted.
        if (plist_.nodeType(node) != PLIST_UINT) fail(std::string(key) + " must be an integer");
        std::uint64_t value = 0;
        plist_.integerValue(node, &value);
        // Negative integers arrive as huge unsigned values; both are refused.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            // For example, -1 read as unsigned 64 bits is 18446744073709551615, far above the
            // limit.
            fail(std::string(key) + " must be a number of seconds from 0 to 2147483647");
        }
        return static_cast<int>(value);
    }

    std::vector<std::string> stringArray(const char* key) const {
        plist_t node = entry(key);
        if (!node) return {};
        if (plist_.nodeType(node) != PLIST_ARRAY) fail(std::string(key) + " must be an array of strings");
        std::vector<std::string> values;
        const std::uint32_t count = plist_.arraySize(node);
        for (std::uint32_t index = 0; index < count; ++index) {
            plist_t item = plist_.arrayItem(node, index);
            // One wrong item refuses the whole array, since dropping it would shift the arguments
            // after it.
            if (plist_.nodeType(item) != PLIST_STRING) fail(std::string(key) + " must be an array of strings");
            values.push_back(stringValue(item));
        }
        return values;
    }

    std::map<std::string, std::string> stringDictionary(const char* key) const {
        plist_t node = entry(key);
        if (!node) return {};
        if (plist_.nodeType(node) != PLIST_DICT) fail(std::string(key) + " must be a dictionary of strings");
        std::map<std::string, std::string> values;
        plist_dict_iter iterator = nullptr;
        // The iterator is allocated by libplist and is the caller's to free with free().
        plist_.newDictionaryIterator(node, &iterator);
        // Held so that a refused value (stringValue throws) frees them too.
        const std::unique_ptr<void, decltype(&std::free)> heldIterator(iterator, &std::free);
        // A value of another type is only noted here and refused after the walk; a string with a
        // NUL throws from inside the loop.
        bool allStrings = true;
        while (iterator) {
            char* name = nullptr;
            plist_t value = nullptr;
            plist_.nextDictionaryItem(node, iterator, &name, &value);
            // A null name marks the end of the dictionary and is the normal way out of the loop.
            if (!name) break;
            // Each name is a copy the caller must free, released at the end of its round; the
            // value stays part of the tree.
            const std::unique_ptr<char, decltype(&std::free)> heldName(name, &std::free);
            if (value && plist_.nodeType(value) == PLIST_STRING) {
                values[name] = stringValue(value);
            } else {
                allStrings = false;
            }
        }
        if (!allStrings) fail(std::string(key) + " must be a dictionary of strings");
        return values;
    }

    // SuccessfulExit true gives afterSuccess and false gives afterFailure. A dictionary without
    // that key, even an empty one, gives always, and a plain false is the same as no KeepAlive.
    KeepAlivePolicy keepAlive() const {
        plist_t node = entry("KeepAlive");
        if (!node) return KeepAlivePolicy::never;
        if (plist_.nodeType(node) == PLIST_BOOLEAN) {
            return optionalBoolean("KeepAlive") ? KeepAlivePolicy::always : KeepAlivePolicy::never;
        }
        if (plist_.nodeType(node) != PLIST_DICT) fail("KeepAlive must be a Boolean or a dictionary");
        plist_t successfulExit = plist_.dictionaryItem(node, "SuccessfulExit");
        if (!successfulExit) return KeepAlivePolicy::always;
        if (plist_.nodeType(successfulExit) != PLIST_BOOLEAN) fail("KeepAlive's SuccessfulExit must be a Boolean");
        std::uint8_t value = 0;
        plist_.boolValue(successfulExit, &value);
        return value != 0 ? KeepAlivePolicy::afterSuccess : KeepAlivePolicy::afterFailure;
    }

    // Neither the function table nor the tree is owned here; both must outlive the reader.
    const PlistFunctions& plist_;
    plist_t root_;
    std::string source_;
};

// The job store keeps definitions as JSON, which holds UTF-8 text only.
bool isUTF8(const std::string& text) {
    // Building the JSON value accepts any bytes; it is dump(), strict by default, that throws
    // type_error on invalid UTF-8, so the text has to be dumped to be tested.
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// Covers every string of the job, names of environment variables included. A new text field in
// JobDefinition must be added here as well. The pointers refer into the job and are used only
// during this call.
bool holdsOnlyUTF8(const JobDefinition& job) {
    std::vector<const std::string*> texts{&job.label, &job.program, &job.workingDirectory, &job.standardOutPath,
                                          &job.standardErrorPath};
    for (const auto& argument : job.arguments) texts.push_back(&argument);
    for (const auto& [name, value] : job.environment) {
        texts.push_back(&name);
        texts.push_back(&value);
    }
    return std::all_of(texts.begin(), texts.end(), [](const std::string* text) { return isUTF8(*text); });
}

}  // namespace

JobDefinition parseJobPropertyList(const std::string& bytes, const std::string& source) {
    // The length handed to libplist has 32 bits; a larger size would be cut by the cast further
    // down and only part of the document parsed.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw JobFileError(launchd_error::inputOutput, source + ": the file is too large to be a property list.");
    }
    const PlistFunctions* plist = PlistFunctions::shared();
    if (!plist) {
        throw JobFileError(launchd_error::inputOutput,
                           source + ": cannot be read because libplist-2.0 cannot be loaded; install it " +
                               "(libplist-2.0-4 on Debian 13, libplist3 on Debian 12).");
    }
    // libplist builds and frees its trees recursively and copies every shared object: a deep
    // document, or one that would build too many values, must not reach it.
    switch (measurePropertyList(bytes)) {
    // Only this result goes on to the parser; each other one throws with its own explanation.
    case PropertyListExtent::withinBounds: break;
    case PropertyListExtent::nestedTooDeeply:
        throw JobFileError(launchd_error::inputOutput, source + ": the property list is nested too deeply.");
    case PropertyListExtent::tooManyValues:
        throw JobFileError(launchd_error::inputOutput,
                           source + ": the property list would make more than " +
                               std::to_string(maximumPropertyListValues) +
                               " values once the objects it shares are copied; no launch agent holds that many.");
    case PropertyListExtent::unbalanced:
        throw JobFileError(launchd_error::inputOutput,
                           source + ": the property list's tags do not nest: a closing tag with nothing open, a tag "
                                    "that never ends, or a \"<\" inside a quoted value.");
    case PropertyListExtent::unreadable:
        throw JobFileError(launchd_error::inputOutput,
                           source + ": the binary property list has a length or reference that cannot be read: "
                                    "one written in more than 8 bytes, one running past the objects, or a reference to no object.");
    }
    // Asked of the raw bytes before parsing; stringValue asks again of each string value it copies
    // out.
    if (!propertyListTextsHoldNoNul(bytes)) {
        throw JobFileError(launchd_error::inputOutput, source + ": the property list holds a string with a NUL character.");
    }
    // Stays null when parsing fails, and that is the sign tested below. Whatever is not binary is
    // tried as XML.
    plist_t parsed = nullptr;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    if (plist->isBinary(bytes.data(), length)) {
        plist->fromBinary(bytes.data(), length, &parsed);
    } else {
        plist->fromXML(bytes.data(), length, &parsed);
    }
    // Takes ownership before the checks that can throw, so the tree is freed on every way out. A
    // null pointer never reaches the deleter.
    const OwnedPlist root(parsed, PlistFree{plist});
    if (!parsed) throw JobFileError(launchd_error::inputOutput, source + ": not a property list.");
    if (plist->nodeType(parsed) != PLIST_DICT) {
        throw JobFileError(launchd_error::inputOutput, source + ": the property list is not a dictionary.");
    }
    // The job holds copies of its texts, so it stays valid once the tree is freed.
    JobDefinition job = JobReader(*plist, parsed, source).read();
    if (!holdsOnlyUTF8(job)) throw JobFileError(launchd_error::inputOutput, source + ": not a property list.");
    return job;
}

JobDefinition readJobPropertyList(const std::filesystem::path& path) {
    std::error_code error;
    // Asked first so that a missing file gets its own error code. The error_code form returns
    // false instead of throwing, so a path that cannot be examined is reported the same way.
    if (!std::filesystem::exists(path, error)) {
        throw JobFileError(launchd_error::noSuchFile, path.string() + ": no such file.");
    }
    const auto bytes = readBoundedRegularFile(path, maximumStateFileBytes);
    // A folder, an oversized file or one removed since the check above ends here.
    if (!bytes) {
        throw JobFileError(launchd_error::inputOutput,
                           path.string() + ": the file cannot be read; it must be a regular file of at most 4 MiB.");
    }
    return parseJobPropertyList(*bytes, path.string());
}
