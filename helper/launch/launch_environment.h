#pragma once
// The managed server's environment: what it is launched with, and which of its settings are
// carried from one generation's manifest to the next.

#include <map>
#include <optional>
#include <string>

#include "frame/environment.h"
#include "records/runtime_records.h"

class KivControlHelper;

// Keys that change how node, npm or the dynamic loader behave rather than what the server does;
// a carried-over environment holding one is refused instead of silently dropped.
bool isExecutionEnvironmentKey(const std::string& key);

// The node a manifest runs with: its own `nodePath`, else the first node found on the search
// path. Throws HelperError "Node.js not found" without one.
std::string manifestNode(const KivControlHelper& helper, const RuntimeManifest& manifest);

// The server's whole environment for a manifest: its provider environment, then (overwriting)
// HOME, KIV_MANAGED, KIV_ENTRYPOINT, KIV_SERVER_VERSION, KIV_SERVER_GENERATION_ID, the work folder
// as KIV_WORKDIR and DIROR_EROREZE_REDUVUV when the manifest has one, and the launch PATH of its
// node. Throws HelperError "Node.js not found".
Environment launchEnvironment(const KivControlHelper& helper, const RuntimeManifest& manifest);

// The provider environment for a new manifest: the allow-listed keys of the previous manifest,
// overwritten by the non-empty allow-listed values of the current server launch agent, then of
// the helper's own environment. Throws HelperError "Unsupported execution environment in prior
// runtime: <keys>. Remove it before adoption." or "Unsupported legacy execution environment:
// <keys>. Adoption is refused." when either source holds an execution-environment key.
std::map<std::string, std::string> captureProviderEnvironment(const KivControlHelper& helper,
                                                              const std::optional<RuntimeManifest>& previous);
