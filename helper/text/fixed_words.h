#pragma once
// A fixed handful of words a reply's value must be one of. A constant, not a std::set: a set at
// namespace scope is built, with a string for each word, at the start of every helper run, most of
// which never ask it anything.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

template <std::size_t Count>
class FixedWords {
public:
    template <typename... Words>
    constexpr explicit FixedWords(Words... words) : words_{std::string_view(words)...} {}

    constexpr bool contains(std::string_view word) const {
        return std::find(words_.begin(), words_.end(), word) != words_.end();
    }

private:
    std::array<std::string_view, Count> words_;
};

template <typename... Words>
FixedWords(Words...) -> FixedWords<sizeof...(Words)>;
