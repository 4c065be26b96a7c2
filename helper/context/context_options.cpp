/*
 * Turns an optional numeric flag into an integer within the caller's bounds.
 */
#include "context/context_options.h"

#include <algorithm>

#include "frame/kiv_control_helper.h"
#include "text/decimal_integer.h"

std::int64_t clampedIntegerOption(const CommandArguments& args, const std::string& flag, std::int64_t fallback,
                                  std::int64_t low, std::int64_t high) {
    std::int64_t value = fallback;
    if (auto text = args.option(flag)) value = signedDecimalInteger(*text).value_or(fallback);
    // `low` must not exceed `high`, or std::clamp is undefined.
    return std::clamp(value, low, high);
}
