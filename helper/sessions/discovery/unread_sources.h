#pragma once
// The agents whose files a walk could not read, so that a list without their rows is told apart
// from a list they have none in: the walk goes on without what failed, and the reply names it.

#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What a reply says of the agents a time budget cut, in words no failed read uses.
inline constexpr std::string_view kCutForTime = "were cut short: the search ran out of time";

class UnreadSources {
public:
    // Runs `read`, one piece of the walk of `provider`'s files ("claude", "codex", "cursor"); when
    // it throws, the provider is noted and the walk goes on without what that piece would have added.
    template <typename Read>
    void read(const std::string& provider, Read&& read) {
        try {
            read();
        } catch (const std::exception&) {
            note(provider);
        }
    }

    // Notes `provider` as unread when what failed lies outside any one piece.
    void note(const std::string& provider) { providers_.insert(provider); }
    bool empty() const { return providers_.empty(); }
    void add(const UnreadSources& other) { providers_.insert(other.providers_.begin(), other.providers_.end()); }
    // The providers noted, in name order.
    std::vector<std::string> providers() const { return {providers_.begin(), providers_.end()}; }
    // What a reply's message adds: "; the Codex sessions could not be read", or "" when all were
    // read; with another `ending` in place of "could not be read" (what a time budget cut, say).
    std::string messageNote(std::string_view ending = "could not be read") const;

private:
    std::set<std::string> providers_;
};
