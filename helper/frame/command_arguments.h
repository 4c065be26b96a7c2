#pragma once
// A subcommand's argument list read once, by the command's own options, into option names, their
// values and a leading positional argument, so that no token is both: free text typed as
// "--enabled" stays the value of the option it follows and never sets a flag of that name.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frame/environment.h"

// How a command's arguments are read, declared by its row of the command table.
struct ArgumentRules {
    // Options whose value is free text (a query, a note or name a person typed, a folder path):
    // the token after one is its value whatever it begins with.
    std::set<std::string> textOptions{};
    // The first argument after the command's name is a value of its own whatever it begins with
    // (a folder may be named "--x"); otherwise it is one only when it does not begin with "--".
    bool leadingPositional = false;
};

class CommandArguments {
public:
    // `tokens` begins with the command's name.
    explicit CommandArguments(Arguments tokens, ArgumentRules rules = {});

    // The command's name; empty for an empty list.
    std::string command() const { return tokens_.empty() ? std::string() : tokens_.front(); }

    // The value after the first occurrence of the option `name`, unchanged (it may be empty);
    // nothing when `name` is absent, last, or followed by a token that begins with "--", which is
    // never the value of an identifier, a number or a word from a fixed set.
    std::optional<std::string> option(const std::string& name) const;
    // The value after the first occurrence of the free-text option `name` whatever it begins with;
    // nothing when `name` is absent or last. `name` must be one of the command's text options.
    std::optional<std::string> textOption(const std::string& name) const;
    // Every value `textOption` would read, for a free-text option that may be given more than once.
    std::vector<std::string> textOptionValues(const std::string& name) const;
    // Whether the bare flag `name` stands as an option of its own (never as another's value).
    bool flag(const std::string& name) const;
    // The leading positional argument, when there is one.
    std::optional<std::string> positional() const;

private:
    enum class Role { optionName, freeTextValue, positional, other };

    // The index of the first option named `name`, or the list's size.
    std::size_t firstOption(const std::string& name) const;
    // Throws std::logic_error unless `name` is one of the command's text options.
    void requireTextOption(const std::string& name) const;

    Arguments tokens_;
    ArgumentRules rules_;
    std::vector<Role> roles_;
};
