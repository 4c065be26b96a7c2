#pragma once
// What a locked command does inside the operation lock once its input has been read outside it.

#include <functional>

class KivControlHelper;

using LockedStep = std::function<void(KivControlHelper&)>;
