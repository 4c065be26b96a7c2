#pragma once

// The sentence of a change that failed once it had begun: what failed, what putting the previous
// state back achieved, and the error that stopped it, so that the user reads which state holds and
// why. The update, the rollback and every setting change (managed or in place) answer with it.

#include <string>
#include <string_view>

// "<what> failed. <restored> Original error: <error>", `what` being "Update", "Rollback" or
// "<label> change".
std::string failedChangeMessage(std::string_view what, std::string_view restored, std::string_view originalError);
