#include "sessions/discovery/claude_desktop_index.h"
#include "records/record_file.h"

#include <nlohmann/json.hpp>

#include "sessions/rows/session_ids.h"
#include "sessions/discovery/agent_files.h"
#include "text/redaction.h"
#include "sessions/rows/session_limits.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

// The app keeps its files two folders down; a deeper tree is no session folder.
class HeadCursor {
public:
    explicit HeadCursor(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return position_ >= bytes_.size(); }
    std::optional<char> peek() const { return atEnd() ? std::nullopt : std::optional<char>(bytes_[position_]); }
    void advance() { ++position_; }

    void skipWhitespace() {
        while (!atEnd() && (bytes_[position_] == ' ' || bytes_[position_] == '\t' || bytes_[position_] == '\n' ||
                            bytes_[position_] == '\r')) {
            ++position_;
        }
    }

    // A JSON string at the cursor, decoded by the JSON parser; nothing when it does not end in
    // the bytes or is no string.
    std::optional<std::string> readString() {
        if (peek() != '"') return std::nullopt;
        const size_t start = position_;
        size_t index = position_ + 1;
        bool escaped = false;
        for (; index < bytes_.size(); ++index) {
            if (escaped) {
                escaped = false;
            } else if (bytes_[index] == '\\') {
                escaped = true;
            } else if (bytes_[index] == '"') {
                break;
            }
        }
        if (index >= bytes_.size()) return std::nullopt;
        position_ = index + 1;
        const auto value = parseBoundedJSONOrDiscarded(bytes_.substr(start, index + 1 - start));
        if (!value.is_string()) return std::nullopt;
        return value.get<std::string>();
    }

    // Walks past a value that is no string; false when the bytes end first.
    bool skipValue() {
        int depth = 0;
        bool inString = false;
        bool escaped = false;
        for (; position_ < bytes_.size(); ++position_) {
            const char c = bytes_[position_];
            if (inString) {
                if (escaped) {
                    escaped = false;
                } else if (c == '\\') {
                    escaped = true;
                } else if (c == '"') {
                    inString = false;
                }
                continue;
            }
            if ((c == ',' || c == '}') && depth == 0) return true;
            if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                --depth;
            }
        }
        return false;
    }

private:
    std::string_view bytes_;
    size_t position_ = 0;
};

std::string firstCharacters(const std::string& text, size_t count) { return unicode_text::graphemePrefix(text, count); }

// Stores `session` under `key` unless a session at least as new holds it.
bool storeIfNewer(ClaudeDesktopIndex& index, const std::string& key, const ClaudeDesktopSession& session) {
    const auto held = index.find(key);
    if (held != index.end() && held->second.mtime >= session.mtime) return false;
    index[key] = session;
    return true;
}

}  // namespace

std::string normalizeClaudeSessionId(std::string_view id) {
    std::string normalized = unicode_text::lowercased(trimWhitespaceAndNewlines(std::string(id)));
    if (normalized.starts_with("local_")) normalized.erase(0, 6);
    return normalized;
}

DesktopMetadataPrefix desktopMetadataPrefix(std::string_view head) {
    DesktopMetadataPrefix result;
    HeadCursor cursor(head);
    cursor.skipWhitespace();
    if (cursor.peek() != '{') return result;
    cursor.advance();
    for (;;) {
        if (cursor.atEnd()) return result;
        cursor.skipWhitespace();
        if (cursor.peek() == '}') {
            result.complete = true;
            return result;
        }
        const auto key = cursor.readString();
        if (!key) return result;
        cursor.skipWhitespace();
        if (cursor.peek() != ':') return result;
        cursor.advance();
        cursor.skipWhitespace();
        std::optional<std::string> value;
        if (cursor.peek() == '"') {
            value = cursor.readString();
            if (!value) return result;
        } else if (!cursor.skipValue()) {
            return result;
        }
        if (result.fields.contains(*key)) {
            result.fields[*key] = std::nullopt;
        } else {
            result.fields[*key] = std::move(value);
        }
        cursor.skipWhitespace();
        if (cursor.peek() == '}') {
            result.complete = true;
            return result;
        }
        if (cursor.peek() != ',') return result;
        cursor.advance();
    }
}

DesktopHead peekClaudeDesktopHead(const std::filesystem::path& file) {
    const auto bytes = readFileWindow(file, 0, claudeDesktopMetadataBytes);
    if (!bytes) return {"", "", kDesktopCliUnreadable};
    // A named object, since clang 14 lets no lambda capture a structured binding.
    const DesktopMetadataPrefix prefix = desktopMetadataPrefix(*bytes);
    const auto& fields = prefix.fields;
    const bool complete = prefix.complete;
    DesktopHead head;
    if (const auto member = fields.find("cliSessionId"); member != fields.end()) {
        const std::string normalized = normalizeClaudeSessionId(member->second.value_or(""));
        head.cliSessionId = isUUIDText(normalized) ? normalized : kDesktopCliInvalid;
    } else {
        head.cliSessionId = complete ? "" : kDesktopCliUnreadable;
    }
    auto text = [&](const char* key) {
        const auto member = fields.find(key);
        return member != fields.end() && member->second ? *member->second : std::string();
    };
    head.title = redactedTitle(text("title"), titleRecordMaxChars);
    head.cwd = text("cwd");
    return head;
}

ClaudeDesktopIndex loadClaudeDesktopIndex(const std::filesystem::path& sessionsRoot) {
    ClaudeDesktopIndex index;
    for (const auto& file : regularFilesBelow(sessionsRoot, claudeDesktopFolderDepth)) {
        if (!file.name.starts_with("local_") || !file.name.ends_with(".json")) continue;
        const std::string id = normalizeClaudeSessionId(file.name.substr(0, file.name.size() - 5));
        if (unicode_text::graphemeCount(id) < kShortSessionIdLength) continue;
        const FileFacts facts = fileFacts(file.path);
        const DesktopHead head = peekClaudeDesktopHead(file.path);
        const ClaudeDesktopSession session{id, head.cliSessionId, head.title, head.cwd, facts.modified,
                                           facts.created.value_or(facts.modified)};
        if (!storeIfNewer(index, id, session)) continue;
        if (isUUIDText(session.cliSessionId) && session.cliSessionId != id) {
            storeIfNewer(index, session.cliSessionId, session);
        }
    }
    ClaudeDesktopIndex withShortKeys = index;
    for (const auto& [key, session] : index) {
        storeIfNewer(withShortKeys, firstCharacters(key, kShortSessionIdLength), session);
    }
    return withShortKeys;
}

std::optional<std::filesystem::path> findClaudeDesktopFile(std::string_view sessionId,
                                                            const std::filesystem::path& sessionsRoot) {
    const std::string id = normalizeClaudeSessionId(sessionId);
    if (!isSessionIdPrefixShape(id)) return std::nullopt;
    const std::string exactName = "local_" + id + ".json";
    const std::string namePrefix = "local_" + id;
    std::optional<std::filesystem::path> best;
    SessionTime bestTime = distantPast();
    for (const auto& account : folderEntries(sessionsRoot)) {
        if (!fileFacts(account.path).isDirectory) continue;
        for (const auto& workspace : folderEntries(account.path)) {
            const auto exact = workspace.path / exactName;
            if (fileFacts(exact).isRegular) return exact;
            if (id.size() > 35) continue;
            for (const auto& entry : folderEntries(workspace.path)) {
                const std::string name = unicode_text::lowercased(entry.name);
                if (!name.starts_with(namePrefix) || !name.ends_with(".json")) continue;
                const SessionTime time = fileFacts(entry.path).modified;
                if (!best || time > bestTime) {
                    best = entry.path;
                    bestTime = time;
                }
            }
        }
    }
    return best;
}
