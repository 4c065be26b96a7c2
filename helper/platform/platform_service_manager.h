#pragma once
// The service manager a helper object's launchd questions and changes go through: the one a test
// chose for it, else the platform's own program (ServiceManager::platform).

#include "frame/service_manager.h"

class KivControlHelper;

const ServiceManager& serviceManager(const KivControlHelper& helper);
