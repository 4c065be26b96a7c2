// Opens ICU's two libraries of the version the helper was built against and binds its functions.

#include "platform/icu_library.h"

#include <mutex>

#include "frame/helper_error.h"
#include "platform/dynamic_library.h"

namespace {

// The libraries must be the major version of the headers: the symbol names carry it.
constexpr const char* commonLibraryName = "libicuuc.so." KIV_ICU_STRINGIFY(U_ICU_VERSION_MAJOR_NUM);
constexpr const char* i18nLibraryName = "libicui18n.so." KIV_ICU_STRINGIFY(U_ICU_VERSION_MAJOR_NUM);

struct LoadedIcu {
    DynamicLibrary common{commonLibraryName};
    DynamicLibrary i18n{i18nLibraryName};
    IcuFunctions functions;
    bool complete = false;

    LoadedIcu() {
        bool bound = common.loaded() && i18n.loaded();
#define KIV_ICU_BIND_COMMON(name) bound = bound && common.bind(functions.name, KIV_ICU_SYMBOL(name));
#define KIV_ICU_BIND_I18N(name) bound = bound && i18n.bind(functions.name, KIV_ICU_SYMBOL(name));
        KIV_ICU_COMMON_FUNCTIONS(KIV_ICU_BIND_COMMON)
        KIV_ICU_I18N_FUNCTIONS(KIV_ICU_BIND_I18N)
#undef KIV_ICU_BIND_COMMON
#undef KIV_ICU_BIND_I18N
        complete = bound;
    }
};

}  // namespace

const IcuFunctions& icuFunctions() {
    static std::once_flag once;
    static const LoadedIcu* loaded = nullptr;
    // Never freed: ICU stays open for the life of the process, like a linked library.
    std::call_once(once, [] { loaded = new LoadedIcu(); });
    if (!loaded->complete) throw HelperError("The Unicode text library (ICU) could not be loaded.");
    return loaded->functions;
}
