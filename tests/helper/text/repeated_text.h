#pragma once
// A piece written `times` over: the long and hostile texts the text tests cut and redact.

#include <cstddef>
#include <string>

inline std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t time = 0; time < times; ++time) text += piece;
    return text;
}
