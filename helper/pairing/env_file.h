#pragma once
// The server's ".env" as text: lines separated by line feeds, read as UTF-8. Only the token lines
// mean anything to the helper; every other line belongs to the server.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class KivControlHelper;

// The whole file, never through a symbolic link. Throws std::system_error when it cannot be read
// and HelperError when it is not UTF-8 text; both name the file with the home folder as "~".
std::string readEnvFileText(const KivControlHelper& helper, const std::filesystem::path& file);

// The text split at every line feed, empty lines included ("a\n" gives "a" and "").
std::vector<std::string> envFileLines(std::string_view text);

// `text` without the characters of `characters` at either end.
std::string trimCharacters(std::string_view text, std::string_view characters);
