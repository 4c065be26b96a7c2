// The launchd domain and service-target texts, the same on every platform.

#include "frame/service_manager.h"

#include <unistd.h>

std::string ServiceManager::domain() const { return "gui/" + std::to_string(getuid()); }

std::string ServiceManager::serviceTarget(const std::string& label) const { return domain() + "/" + label; }
