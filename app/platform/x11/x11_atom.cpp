// Interning one atom and waiting for the server's answer.
#include "platform/x11/x11_atom.h"

#include <cstdint>
#include <cstring>

xcb_atom_t internedX11Atom(xcb_connection_t* connection, const char* name) {
    const X11Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}
