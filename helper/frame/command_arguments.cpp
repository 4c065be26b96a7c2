#include "frame/command_arguments.h"

#include <stdexcept>
#include <utility>

namespace {

bool readsAsOption(const std::string& token) { return token.starts_with("--"); }

}  // namespace

CommandArguments::CommandArguments(Arguments tokens, ArgumentRules rules)
    : tokens_(std::move(tokens)), rules_(std::move(rules)), roles_(tokens_.size(), Role::other) {
    // The command's name comes first (never beginning with "--", it is never read as an option);
    // the options are read left to right, each free-text option taking the token after it.
    for (std::size_t at = 0; at < tokens_.size(); ++at) {
        if (at == 1 && (rules_.leadingPositional || !readsAsOption(tokens_[at]))) {
            roles_[at] = Role::positional;
        } else if (readsAsOption(tokens_[at])) {
            roles_[at] = Role::optionName;
            if (rules_.textOptions.contains(tokens_[at]) && at + 1 < tokens_.size()) {
                roles_[++at] = Role::freeTextValue;
            }
        }
        // Anything else is the command's name, the value of the option before it, or a stray word.
    }
}

std::size_t CommandArguments::firstOption(const std::string& name) const {
    for (std::size_t at = 0; at < tokens_.size(); ++at) {
        if (roles_[at] == Role::optionName && tokens_[at] == name) return at;
    }
    return tokens_.size();
}

std::optional<std::string> CommandArguments::option(const std::string& name) const {
    const std::size_t at = firstOption(name);
    // A token that begins with "--" is the next option, never this one's value: "--session --confirm"
    // leaves "--session" without a value instead of turning a confirmation into an identifier.
    if (at + 1 >= tokens_.size() || readsAsOption(tokens_[at + 1])) return std::nullopt;
    return tokens_[at + 1];
}

void CommandArguments::requireTextOption(const std::string& name) const {
    // Read undeclared, the value could also be read as an option: a fault of the command's row.
    if (!rules_.textOptions.contains(name)) throw std::logic_error(name + " is not declared as free text");
}

std::optional<std::string> CommandArguments::textOption(const std::string& name) const {
    requireTextOption(name);
    const std::size_t at = firstOption(name);
    if (at + 1 >= tokens_.size()) return std::nullopt;
    return tokens_[at + 1];
}

std::vector<std::string> CommandArguments::textOptionValues(const std::string& name) const {
    requireTextOption(name);
    std::vector<std::string> values;
    for (std::size_t at = 0; at + 1 < tokens_.size(); ++at) {
        if (roles_[at] == Role::optionName && tokens_[at] == name) values.push_back(tokens_[at + 1]);
    }
    return values;
}

bool CommandArguments::flag(const std::string& name) const { return firstOption(name) < tokens_.size(); }

std::optional<std::string> CommandArguments::positional() const {
    if (roles_.size() < 2 || roles_[1] != Role::positional) return std::nullopt;
    return tokens_[1];
}
