#pragma once
// The helper calls a loop is waiting on, so that stopping the loop also stops its helpers instead
// of leaving them to run for a model that is gone.

#include <vector>

#include "helper_client/helper_call.h"

class HelperCallGroup {
public:
    HelperCallGroup() = default;
    HelperCallGroup(const HelperCallGroup&) = delete;
    HelperCallGroup& operator=(const HelperCallGroup&) = delete;
    ~HelperCallGroup() { cancelAll(); }

    void add(HelperCall call) {
        std::erase_if(calls_, [](const HelperCall& held) { return held.isFinished(); });
        calls_.push_back(std::move(call));
    }

    void cancelAll() {
        for (const HelperCall& call : calls_) call.cancel();
        calls_.clear();
    }

private:
    std::vector<HelperCall> calls_;
};
