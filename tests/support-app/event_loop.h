#pragma once
// Lets a test wait for asynchronous work by running the Qt event loop until a condition holds.

#include <functional>

// Processes events until condition() is true or timeoutMilliseconds pass; returns condition().
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 10'000);

// Processes the events that are ready now, and those posted while doing so.
void processPendingEvents();
