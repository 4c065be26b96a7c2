#pragma once
// The meeting import and merge routes, which only a server of 6.47.0 or newer offers: one call
// and one answer shape for all of them. A command that gets an HTTP answer always replies with
// `ok` true and tells in `routeState` whether the server did the work ("ready"), lacks the route
// ("route_absent") or refused ("refused", with the server's code and sentence). Only a stopped
// server and a refused pairing token fail the command.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

class KivControlHelper;

inline constexpr const char* meetingMergeNeeds = "6.47.0";
std::string meetingMergeUpdateMessage();

// The answer of a merge route: its status and its body when that is a JSON object.
struct MergeAnswer {
    int status = 0;
    std::optional<nlohmann::json> body;
};

// The token after a health probe, then one call; the payload goes as JSON text with sorted keys.
// Throws "Server stopped" (probe failed, no answer) and "Unauthorized" (unreadable token, 401, 403);
// every other status is returned.
MergeAnswer mergeRoute(const KivControlHelper& helper, const std::string& path, const std::string& method,
                       const std::optional<nlohmann::json>& payload, int timeout = 30);

// A 404 without an "error" member, or whose error is the bare "not_found" that a server answers
// for any path it has no route for: the server predates the route. A 404 naming what it lacks is
// the server refusing (an unknown suggestion or action).
bool isRouteAbsent(const MergeAnswer& answer);

struct MergeRefusal {
    std::string code;
    std::string message;
};
// The code from "error" (its "code" when an object, itself when a string, else "request_failed")
// and, looked up apart, the message ("error"."message", else "message", else
// "Request failed (<status>).").
MergeRefusal mergeRouteRefusal(const std::optional<nlohmann::json>& body, int status);

// Which members a refused reply carries besides `routeState` and `refusal`.
enum class MergeRefusalForm {
    full,    // `status`
    short_,  // nothing more
    withId,  // `status` and `id`
};

// The route-absent reply, naming `what` needs the newer server.
void emitMergeRouteAbsent(const KivControlHelper& helper, const std::string& what);
void emitMergeRefused(const KivControlHelper& helper, const MergeAnswer& answer, MergeRefusalForm form,
                      const std::string& id = "");
// The refused reply's message and details, the server's code and sentence through the server text
// gate, for a command that must vet them before they are shown.
std::pair<std::string, nlohmann::json> mergeRefusedReply(const KivControlHelper& helper, const MergeAnswer& answer,
                                                         MergeRefusalForm form, const std::string& id = "");

// The body of the answer a command waits for (`successStatus` with a JSON object), through the
// server text gate; for any other answer the route-absent or refused reply is written here and
// nothing is returned, so the command is done.
std::optional<nlohmann::json> mergeSuccessBody(const KivControlHelper& helper, const MergeAnswer& answer,
                                               const std::string& absentWhat, MergeRefusalForm form,
                                               int successStatus = 200, const std::string& id = "");

// The whole handler of a read route: absent, the (reshaped) body with `routeState` "ready", or the
// full refusal.
void emitMergeRead(const KivControlHelper& helper, const std::string& path, const std::string& message,
                   const std::string& absentWhat, int timeout,
                   const std::function<nlohmann::json(nlohmann::json)>& decorate = {});
