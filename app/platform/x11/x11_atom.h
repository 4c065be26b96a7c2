#pragma once
// What every reader of X properties needs: an atom by its name, and a reply freed as xcb
// allocates it.

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

template <typename Reply>
using X11Reply = std::unique_ptr<Reply, decltype(&std::free)>;

// The atom the server keeps for `name`, made when it has none; XCB_ATOM_NONE when it does not answer.
xcb_atom_t internedX11Atom(xcb_connection_t* connection, const char* name);
