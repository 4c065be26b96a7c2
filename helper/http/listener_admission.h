#pragma once
// Whom a request to the server's API port may reach, judged from one read of the kernel's socket
// tables: nothing at all goes to a listener of another user of this computer (whatever it answered
// would be that user's, shown as this user's), and the pairing token goes only to a listener the
// kernel says is this user's. The loopback client judges once connected, before a byte is sent, so
// that a port nothing listens on costs no read; the media download, whose transfer library
// connects by itself, just before it starts.

#include <string>
#include <utility>
#include <vector>

inline constexpr const char* kPairingTokenHeader = "X-KIV-Token";

using RequestHeaders = std::vector<std::pair<std::string, std::string>>;

// False: send nothing. True: send, with `headers` stripped of the pairing token unless the port's
// listener is this user's.
bool admitListener(int port, RequestHeaders& headers);
