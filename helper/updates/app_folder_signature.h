#pragma once
// The signature an application folder carries: the file "Signature" beside Info.plist holds, in
// standard base64 on one line, the Ed25519 signature of the folder's manifest. The manifest is
// never stored; signer and checker both build it from the folder itself, so a file or folder added,
// removed or changed, or a mode changed, after signing changes it. Its text, in bytes:
//
//   "Kiv Control app folder manifest 2\n", then one line per folder, regular file and link inside
//   the folder (all depths, except the top-level "Signature"), ordered by path bytewise:
//     "folder <mode> <path>\n", "file <mode> <sha256 of the content> <path>\n"   or
//     "link <sha256 of the target text> <path>\n"
//   with the digest as 64 lower-case hexadecimal digits, the path relative to the folder,
//   "/"-separated, and the mode as four octal digits: the mode the entry has once unpacked from an
//   update archive (`unpackedMode`: the owner's read and write, and a folder's execute, always set;
//   no write for group and others, no set-id or sticky bits), so that what the signer saw and what
//   the checker sees after unpacking describe the same folder.
//
// A folder holding anything else (a device, a pipe, a socket) or a name or link target with a line
// break has no manifest. scripts/sign-app-update builds the same text with the openssl command line.

#include <filesystem>
#include <optional>
#include <string>

inline constexpr const char* appFolderSignatureName = "Signature";

// The folder's manifest; nothing when the folder cannot be walked or holds something no manifest
// can describe.
std::optional<std::string> appFolderManifest(const std::filesystem::path& folder);

// Whether the folder's "Signature" is a regular file holding a valid signature of its manifest by
// the raw Ed25519 `publicKey`. Throws HelperError only when libcrypto cannot be loaded.
bool appFolderSignatureHolds(const std::filesystem::path& folder, const std::string& publicKey);
