// Registers the design resources once per process.
#include "design/look/kiv_design_resources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initDesignResources()
{
    Q_INIT_RESOURCE(design);
}

void kivEnsureDesignResources()
{
    static std::once_flag once;
    std::call_once(once, initDesignResources);
}
