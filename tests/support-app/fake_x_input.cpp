// XTest's button events through libX11 and libXtst, opened at run time.
#include "support-app/fake_x_input.h"

#include <dlfcn.h>

// Loads both X libraries, connects, sends a single button event and disconnects, so no connection
// is kept between a press and its release. A missing library, function or display gives false
// before anything is sent.
bool fakeXButton(unsigned button, bool pressed) {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11 || !xtest) return false;
    using OpenDisplay = void* (*)(const char*);
    using FakeButton = int (*)(void*, unsigned, int, unsigned long);
    using DisplayCall = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto fake = reinterpret_cast<FakeButton>(dlsym(xtest, "XTestFakeButtonEvent"));
    auto sync = reinterpret_cast<DisplayCall>(dlsym(x11, "XSync"));
    auto close = reinterpret_cast<DisplayCall>(dlsym(x11, "XCloseDisplay"));
    if (!open || !fake || !sync || !close) return false;
    void* display = open(nullptr);
    if (!display) return false;
    // The last argument is a delay; 0 sends the event at once.
    fake(display, button, pressed ? 1 : 0, 0);
    sync(display);
    close(display);
    return true;
}

// A failed press stops here, so no release is sent without its press.
bool fakeXClick(unsigned button) { return fakeXButton(button, true) && fakeXButton(button, false); }
