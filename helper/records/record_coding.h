#pragma once
// The coding rules every runtime record file follows, in one place: required fields must be present
// with the right JSON type, null optionals read as absent, any other mistake fails the whole record,
// unknown keys are ignored, absent optionals are never written, raw bytes travel as strict base64.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace record_coding {

using StringMap = std::map<std::string, std::string>;

// Decoders of one JSON value: nothing when it has another type.
std::optional<std::string> decodeString(const nlohmann::json& value);
// Integers: a whole number within 64 bits. A whole float such as 2.0 counts, because the JSON
// text carries no type and another writer may print integers that way; 1.5 does not.
std::optional<std::int64_t> decodeInteger(const nlohmann::json& value);
std::optional<double> decodeNumber(const nlohmann::json& value);
std::optional<std::string> decodeBase64(const nlohmann::json& value);
std::optional<std::vector<std::string>> decodeStrings(const nlohmann::json& value);
std::optional<StringMap> decodeStringMap(const nlohmann::json& value);

template <class Record>
std::optional<Record> decodeRecord(const nlohmann::json& value) {
    return Record::fromJSON(value);
}

template <class Record>
std::optional<std::vector<Record>> decodeRecords(const nlohmann::json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<Record> records;
    for (const auto& element : value) {
        auto record = Record::fromJSON(element);
        if (!record) return std::nullopt;
        records.push_back(std::move(*record));
    }
    return records;
}

// Reads the fields of one record object. The first failure sticks: the reader then hands out
// default values, and the caller checks it once after reading every field.
class RecordReader {
public:
    explicit RecordReader(const nlohmann::json& record) : record_(record), valid_(record.is_object()) {}

    explicit operator bool() const { return valid_; }

    template <class Decode>
    auto required(const char* key, Decode decode) -> typename decltype(decode(nlohmann::json()))::value_type {
        auto value = optional(key, decode);
        if (!value) {
            valid_ = false;
            return {};
        }
        return std::move(*value);
    }

    template <class Decode>
    auto optional(const char* key, Decode decode) -> decltype(decode(nlohmann::json())) {
        if (!valid_) return std::nullopt;
        const auto found = record_.find(key);
        if (found == record_.end() || found->is_null()) return std::nullopt;
        auto value = decode(*found);
        if (!value) valid_ = false;
        return value;
    }

private:
    const nlohmann::json& record_;
    bool valid_;
};

// Writers: a field's JSON value, nested records through their own toJSON.
template <class Value>
nlohmann::json encodeValue(const Value& value) {
    if constexpr (requires { value.toJSON(); }) {
        return value.toJSON();
    } else {
        return value;
    }
}

template <class Record>
nlohmann::json encodeValue(const std::vector<Record>& values) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& value : values) array.push_back(encodeValue(value));
    return array;
}

template <class Value>
void putIfPresent(nlohmann::json& record, const char* key, const std::optional<Value>& value) {
    if (value) record[key] = encodeValue(*value);
}

void putBytesIfPresent(nlohmann::json& record, const char* key, const std::optional<std::string>& bytes);

}  // namespace record_coding
