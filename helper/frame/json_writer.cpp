#include "frame/json_writer.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "frame/utf8.h"

namespace {

void writeValidString(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Arguments, paths and server texts may hold any bytes; the line stays valid UTF-8 for its reader,
// each invalid sequence written as U+FFFD.
void writeString(std::string& out, const std::string& text) {
    if (utf8::isValidUTF8(text)) {
        writeValidString(out, text);
    } else {
        writeValidString(out, utf8::validUTF8(text));
    }
}

// A number JSON cannot hold (a server's 1e400 reads as an infinity) is written as null, as JSON
// writers do, so that the reply carrying it still comes out.
void writeDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // A whole double within the exactly representable range reads best as an integer (1.0 -> 1).
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
        out += std::to_string(static_cast<long long>(value));
        return;
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void write(std::string& out, const nlohmann::json& value, int indent, int depth) {
    const bool pretty = indent > 0;
    auto newline = [&](int level) {
        if (!pretty) return;
        out += '\n';
        out.append(static_cast<size_t>(level * indent), ' ');
    };
    switch (value.type()) {
    case nlohmann::json::value_t::null: out += "null"; break;
    case nlohmann::json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case nlohmann::json::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); break;
    case nlohmann::json::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); break;
    case nlohmann::json::value_t::number_float: writeDouble(out, value.get<double>()); break;
    case nlohmann::json::value_t::string: writeString(out, value.get_ref<const std::string&>()); break;
    case nlohmann::json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            write(out, element, indent, depth + 1);
        }
        if (!value.empty()) newline(depth);
        out += ']';
        break;
    }
    case nlohmann::json::value_t::object: {
        // nlohmann's default object is a std::map, so iteration is already in ascending byte
        // order, which for UTF-8 is code-point order.
        out += '{';
        bool first = true;
        for (const auto& [key, element] : value.items()) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            writeString(out, key);
            out += pretty ? " : " : ":";
            write(out, element, indent, depth + 1);
        }
        if (!value.empty()) newline(depth);
        out += '}';
        break;
    }
    case nlohmann::json::value_t::binary:
    case nlohmann::json::value_t::discarded:
        throw std::invalid_argument("JSON value of an unsupported kind");
    }
}

}  // namespace

namespace json_text {

std::string compact(const nlohmann::json& value) {
    std::string out;
    write(out, value, 0, 0);
    return out;
}

std::string pretty(const nlohmann::json& value) {
    std::string out;
    write(out, value, 2, 0);
    return out;
}

}  // namespace json_text
