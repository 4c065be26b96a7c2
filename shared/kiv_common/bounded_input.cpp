// The bounded file reader and the depth-bounded JSON parser shared by kiv-launchd and the helper.

#include "kiv_common/bounded_input.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "kiv_common/owned_descriptor.h"

std::optional<std::string> readBoundedRegularFile(const std::filesystem::path& path, std::size_t maxBytes) noexcept {
    try {
        const OwnedDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (file.get() < 0) return std::nullopt;
        struct stat status {};
        if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
        if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > maxBytes) return std::nullopt;
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(status.st_size));
        // A file that grows while it is read is still held to the bound.
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) return std::nullopt;
            if (count == 0) return bytes;
            if (bytes.size() + static_cast<std::size_t>(count) > maxBytes) return std::nullopt;
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// Builds the value the parser reads, as the library's own builder does (a repeated key takes its
// last value), and stops the parse at an array or object that would open deeper than the bound,
// before anything inside it is built. The library's depth callback would do the same, but its
// parser then walks the whole enclosing container at the end of every array and object it reads,
// so that an array of n objects costs n² / 2 steps.
class DepthBoundedBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    nlohmann::json take() { return std::move(root_); }

    bool null() override { return place(nullptr); }
    bool boolean(bool value) override { return place(value); }
    bool number_integer(number_integer_t value) override { return place(value); }
    bool number_unsigned(number_unsigned_t value) override { return place(value); }
    bool number_float(number_float_t value, const string_t&) override { return place(value); }
    bool string(string_t& value) override { return place(std::move(value)); }
    bool binary(binary_t& value) override { return place(nlohmann::json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(nlohmann::json::object()); }
    bool key(string_t& name) override {
        member_ = &(*open_.back())[std::move(name)];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(nlohmann::json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

private:
    bool place(nlohmann::json value) {
        placed(std::move(value));
        return true;
    }

    // At most `maximumJSONDepth` containers are ever open at once, the top level among them.
    bool open(nlohmann::json container) {
        if (open_.size() >= static_cast<std::size_t>(maximumJSONDepth)) return false;
        open_.push_back(placed(std::move(container)));
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    // Where `value` now lives: the top level, the end of the open array, or the member just named.
    // An open container never moves, since only the innermost one grows.
    nlohmann::json* placed(nlohmann::json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        nlohmann::json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *member_ = std::move(value);
        return member_;
    }

    nlohmann::json root_;
    std::vector<nlohmann::json*> open_;
    nlohmann::json* member_ = nullptr;
};

}  // namespace

std::optional<nlohmann::json> parseBoundedJSON(std::string_view text) noexcept {
    try {
        DepthBoundedBuilder builder;
        if (!nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                                       /*ignore_comments=*/false)) {
            return std::nullopt;
        }
        return builder.take();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> readJSONFile(const std::filesystem::path& path) noexcept {
    const auto bytes = readBoundedRegularFile(path, maximumStateFileBytes);
    return bytes ? parseBoundedJSON(*bytes) : std::nullopt;
}
