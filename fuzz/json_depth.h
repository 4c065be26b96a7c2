#pragma once
// How deeply a parsed value nests (a scalar 0, an empty array 1), counted without recursion so
// that a value nested past every bound is still measured.

#include <cstddef>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace kiv_fuzz {

inline int jsonDepth(const nlohmann::json& root) {
    int deepest = 0;
    std::vector<std::pair<const nlohmann::json*, int>> open{{&root, 0}};
    while (!open.empty()) {
        const auto [value, depth] = open.back();
        open.pop_back();
        if (!value->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const auto& element : *value) open.emplace_back(&element, depth + 1);
    }
    return deepest;
}

}  // namespace kiv_fuzz
