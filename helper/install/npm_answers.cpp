// Reading npm's JSON answers strictly: anything unexpected reads as no answer.

#include "install/npm_answers.h"

#include <nlohmann/json.hpp>

#include "records/record_file.h"

namespace {

constexpr std::string_view sha512IntegrityPrefix = "sha512-";

std::optional<std::string> stringAt(const nlohmann::json& object, const char* key) {
    auto entry = object.find(key);
    if (entry == object.end() || !entry->is_string()) return std::nullopt;
    return entry->get<std::string>();
}

// npm before 12 answers a view of one version with that version's fields, npm 12 with an array
// holding them: an answer of more than one version is no answer.
const nlohmann::json* oneVersionFields(const nlohmann::json& answer) {
    if (answer.is_object()) return &answer;
    if (answer.is_array() && answer.size() == 1 && answer.front().is_object()) return &answer.front();
    return nullptr;
}

nlohmann::json parsedOrDiscarded(std::string_view text) {
    return parseBoundedJSON(text).value_or(nlohmann::json(nlohmann::json::value_t::discarded));
}

}  // namespace

bool isServerVersion(std::string_view text) {
    int runs = 0;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('.', start);
        std::string_view run = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        bool digitsOnly = !run.empty() && run.find_first_not_of("0123456789") == std::string_view::npos;
        if (!digitsOnly) return false;
        ++runs;
        if (end == std::string_view::npos) return runs == 3;
        start = end + 1;
    }
}

std::optional<RegistryRelease> registryReleaseFrom(std::string_view npmOutput) {
    const nlohmann::json answer = parsedOrDiscarded(npmOutput);
    const nlohmann::json* fields = oneVersionFields(answer);
    if (fields == nullptr) return std::nullopt;
    auto version = stringAt(*fields, "version");
    auto integrity = stringAt(*fields, "dist.integrity");
    if (!version || !isServerVersion(*version)) return std::nullopt;
    if (!integrity || !integrity->starts_with(sha512IntegrityPrefix)) return std::nullopt;
    return RegistryRelease{*version, *integrity};
}

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name.find('/') == std::string_view::npos &&
           name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<std::string> packedTarballName(std::string_view npmOutput) {
    const nlohmann::json answer = parsedOrDiscarded(npmOutput);
    // npm before 12 answers with an array of the packages' facts, npm 12 with an object holding
    // the one package's facts under its name.
    const bool listed = answer.is_array() && !answer.empty() && answer.front().is_object();
    const bool named = answer.is_object() && answer.size() == 1 && answer.begin()->is_object();
    if (!listed && !named) return std::nullopt;
    auto name = stringAt(listed ? answer.front() : *answer.begin(), "filename");
    if (!name || !isPlainFileName(*name)) return std::nullopt;
    return name;
}
