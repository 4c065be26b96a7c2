#pragma once
// "activity-signals": the nine server answers behind the Activity window's numbers and dots, read
// one after another under one 20-second window and reduced to the marks.

#include <optional>

#include <nlohmann/json.hpp>

#include "frame/http_response.h"

class KivControlHelper;

// The routes in the order they are asked, which is the order of the projection's parameters.
inline constexpr const char* activitySignalRoutes[] = {
    "/api/sessions/today/all-messages", "/api/voice/ext-audio", "/api/meeting/orphans",
    "/api/meetings?limit=20",           "/api/context/status",  "/api/memory?limit=50",
    "/api/threads?limit=50",            "/api/agent-sessions/fences", "/api/tasks",
};

// What one route gave: the object of a 200 answer, {"items": [...]} for a 200 answer that is an
// array of objects, nothing for anything else.
std::optional<nlohmann::json> activitySignalAnswer(const std::optional<HTTPResponse>& response);

void emitActivitySignals(const KivControlHelper& helper);
