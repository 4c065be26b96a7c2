#pragma once
// Who runs the local server and in what condition, as the one word the status reply, start and
// the pairing-token copy act on.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "records/runtime_ownership.h"

class KivControlHelper;

// An in-place record exists (whatever it holds): the helper manages an adopted legacy server.
bool inPlaceActive(const KivControlHelper& helper);

// The facts the classification reads besides the snapshot.
struct RuntimeStateFacts {
    bool inPlace = false;
    bool manifestPresent = false;
    // The maintenance reply has "managed" true at the lease contract version.
    bool lifecycleContract = false;
    // The maintenance reply's "lifecycle"."state" is "accepting".
    bool acceptingAdmissions = false;
    // There is a health reply and it reports an operational server with an available provider.
    bool providersReady = false;
    bool healthAnswered = false;
};

// The first rule that applies, in a fixed order: an in-place record first, then an idle machine,
// a listener without a loaded job, launchd's ownership of the listeners, and the kind of agent.
// Never `unknown`.
RuntimeState classifyRuntimeState(const OwnershipSnapshot& snapshot, const RuntimeStateFacts& facts);

// The facts of the replies the caller already holds; the provider check looks for the locally
// installed claude and codex.
RuntimeStateFacts runtimeStateFacts(const KivControlHelper& helper, bool inPlace, bool manifestPresent,
                                    const std::optional<nlohmann::json>& maintenance,
                                    const std::optional<nlohmann::json>& health);

// The classification with the facts read now: the in-place record, the manifest, the maintenance
// and health replies (each absent when the server did not give one).
RuntimeState runtimeState(const KivControlHelper& helper, const OwnershipSnapshot& snapshot,
                          const std::optional<nlohmann::json>& maintenance,
                          const std::optional<nlohmann::json>& health);
