#pragma once
// "fetch-media": one variant of one conversation attachment, downloaded under the variant's cap,
// accepted only when its bytes match the type the server declared, and left as a private file in
// the media transfers folder for the application's feed to open.

#include <optional>
#include <string>
#include <string_view>

#include "frame/command_arguments.h"

class KivControlHelper;

void emitFetchedMedia(const KivControlHelper& helper, const CommandArguments& args);

// The declared type of a "content-type" value: lower-cased, its first non-empty piece before any
// ";", blanks kept (so " image/png" is refused later); nothing when no piece is left.
std::optional<std::string> declaredMediaType(std::string_view contentType);
