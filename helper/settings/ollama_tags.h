#pragma once
// "ollama-tags": the models the local Ollama daemon offers, for the local model picker. Asks the
// daemon on the host the server was loaded with (KIV_OLLAMA_HOST in launchd's account of the
// job), else 127.0.0.1:11434; one GET, no redirects, 4 seconds without progress and 6 seconds in
// all, the body capped. A daemon that is down or answers anything unusable is a normal reply.

#include <optional>
#include <string>

class KivControlHelper;

// The address asked: the loaded host (trimmed; "http://" put in front unless it begins with
// "http") followed by "/api/tags"; nothing when that is no URL.
std::optional<std::string> ollamaTagsURL(const std::optional<std::string>& loadedHost);

// Emits "<n> local models" with {"state": "ready", "tags": [...]} or "Ollama is not running" with
// {"state": "daemon_down", "tags": []}; throws HelperError "Bad Ollama host" only.
void emitOllamaTags(const KivControlHelper& helper);
