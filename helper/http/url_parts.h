#pragma once
// An address taken apart by the same parser that the HTTP transfer uses, so that a rule checked on
// the parts (scheme, host, path) holds for the request that is actually sent.

#include <optional>
#include <string>

struct URLParts {
    // In lower case.
    std::string scheme;
    // As written (not lower-cased); an IPv6 address keeps its brackets.
    std::string host;
    bool hasUser = false;
    bool hasPassword = false;
    // Percent-escapes kept as written; "/" when the address has no path.
    std::string path;
};

// The parts of an absolute address of any scheme; nothing when it does not parse (or curl is
// missing). Never throws.
std::optional<URLParts> parseURL(const std::string& address);

// The file system path of a "file:" address (percent-escapes decoded), or nothing when the address
// is not a local file address.
std::optional<std::string> fileURLPath(const std::string& address);
