#pragma once
// Option readings shared by the context commands.

#include <cstdint>
#include <string>

#include "frame/command_arguments.h"

// The flag's value as a whole decimal number clamped to `low`...`high`; `fallback` (then clamped)
// when the flag is absent or its value does not read as one. Never refuses.
std::int64_t clampedIntegerOption(const CommandArguments& args, const std::string& flag, std::int64_t fallback,
                                  std::int64_t low, std::int64_t high);
