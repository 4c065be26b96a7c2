#pragma once
// What the helper accepts from npm's JSON answers and from version requests: the only places
// where outside text decides a package specifier, a file name or a folder name.

#include <optional>
#include <string>
#include <string_view>

// A server release as the registry names it.
struct RegistryRelease {
    std::string version;
    std::string integrity;  // "sha512-" and base64, as published under "dist.integrity"
};

// Three dot-separated runs of ASCII digits, nothing before or after ("6.29.0"; not "v6.29.0",
// "6.29", "6.29.0-beta.1" or "6.29.0\n"). A version becomes part of an npm package specifier
// and of a generation's folder name, so nothing else may pass.
bool isServerVersion(std::string_view text);

// The answer of `npm view <package>@<version> version dist.integrity --json`: an object (npm 12: an
// array of that one object) whose "version" is a server version and whose "dist.integrity" begins
// "sha512-"; nothing for anything else.
std::optional<RegistryRelease> registryReleaseFrom(std::string_view npmOutput);

// A name that can only mean an entry of the folder it is joined to: not empty, no "/", no "..",
// no NUL byte.
bool isPlainFileName(std::string_view name);

// The tarball file name in the answer of `npm pack ... --json`: the "filename" of the first object
// of the array (npm 12: of the object's one member), when it is a plain file name; nothing otherwise, so that npm's output can never
// choose a path outside the staging folder.
std::optional<std::string> packedTarballName(std::string_view npmOutput);
