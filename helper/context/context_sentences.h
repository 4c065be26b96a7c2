#pragma once
// The fixed sentences and minimum server versions of the context, learning and knowledge commands.
// A version is only ever named in a sentence; the helper never compares it with the server's.

#include <string>

#include "text/fixed_words.h"

inline constexpr const char* contextNotConfiguredMessage = "Memory and Threads are not set up yet. Use Create Folders.";
inline constexpr const char* learningNotConfiguredMessage =
    "Recent learning and Knowledge need the Kiv pipeline bridge. Plain-file memories keep working.";
inline constexpr const char* setupOwnerMessage =
    "Only the ingestion owner Mac can do this. Make this Mac the owner first, or open Kiv Control on the owner.";

// Error classes that mean the server's pipeline is not set up (exact, case-sensitive).
inline constexpr FixedWords notConfiguredErrorClasses{"pipeline_missing", "bridge_missing",
                                                       "kiv_pipeline_not_configured"};

inline constexpr const char* learningNeeds = "6.44.5";
inline constexpr const char* reviewNeeds = "6.44.6";
inline constexpr const char* decideNeeds = "6.44.7";
inline constexpr const char* ingestNeeds = "6.44.8";
inline constexpr const char* setupNeeds = "6.44.9";
inline constexpr const char* progressNeeds = "6.44.10";
inline constexpr const char* choiceNeeds = "6.44.11";
inline constexpr const char* preferenceNeeds = "6.44.12";
inline constexpr const char* guardrailNeeds = "6.44.13";
inline constexpr const char* mergeNeeds = "6.44.14";
inline constexpr const char* profileOwnerNeeds = "6.45.1";
