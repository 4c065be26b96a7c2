#pragma once
// The seam between the app and the helper: the real HelperClient runs the helper executable, and
// tests substitute a scripted runner that holds calls open and completes them in any order.

#include <QObject>

#include "helper_client/helper_call.h"
#include "helper_client/helper_request.h"

class HelperRunner {
public:
    virtual ~HelperRunner() = default;

    // Starts the call and returns at once. Progress and the result arrive on the main thread, and
    // only while context lives (see HelperCallState).
    virtual HelperCall run(const HelperRequest& request, QObject* context, HelperCompletionHandler completion,
                           HelperProgressHandler progress = {}) = 0;
};
