#pragma once
// Opens a shared library at run time and looks up its C functions. The helper links none of its
// heavy libraries (curl, ICU, OpenSSL, libplist): each is opened on first use, so a subcommand
// pays only for what it uses and the process starts as fast as a bare program.

#include <dlfcn.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>

class DynamicLibrary {
public:
    // Tries each file name in turn; `loaded()` says whether one opened.
    explicit DynamicLibrary(std::initializer_list<const char*> fileNames) { openFirst(fileNames); }
    template <std::size_t count>
    explicit DynamicLibrary(const std::array<const char*, count>& fileNames) {
        openFirst(fileNames);
    }
    ~DynamicLibrary() = default;  // kept open for the life of the process, like a linked library
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }

    // The function named `symbol` with the type of `Function`, or nullptr.
    template <typename Function>
    Function* function(const char* symbol) const {
        if (!handle_) return nullptr;
        return reinterpret_cast<Function*>(dlsym(handle_, symbol));
    }

    // Fills `slot` from `symbol` with the slot's own type; false when the symbol is missing.
    template <typename Function>
    bool bind(Function*& slot, const char* symbol) const {
        slot = function<Function>(symbol);
        return slot != nullptr;
    }

private:
    template <typename FileNames>
    void openFirst(const FileNames& fileNames) {
        for (const char* name : fileNames) {
            handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (handle_) break;
        }
    }

    void* handle_ = nullptr;
};
