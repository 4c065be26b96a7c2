#pragma once
// The stand-in programs of tests/fakes/stand-ins (node, npm, claude, codex, agent, whisper-cli,
// ffmpeg, kiv_python, xclip) linked into a folder of the test's choosing, so that a helper whose
// PATH names that folder finds exactly the tools the test chose. Each stand-in is tuned through
// KIV_STANDIN_* variables of the helper's environment (see tests/fakes/stand-ins/stand-in.sh).

#include <filesystem>
#include <string>
#include <vector>

// Makes `folder` when missing and links each named stand-in into it; returns `folder`. Throws
// std::runtime_error for a name that has no stand-in.
std::filesystem::path linkStandIns(const std::filesystem::path& folder, const std::vector<std::string>& programs);
