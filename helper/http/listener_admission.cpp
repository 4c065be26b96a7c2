// The one judgement of the listener a request to the server's port reaches.

#include "http/listener_admission.h"

#include <unistd.h>

#include "http/http_message_rules.h"
#include "platform/listeners.h"

bool admitListener(int port, RequestHeaders& headers) {
    const ListeningSockets sockets = readListeningSockets({port});
    if (anotherUserListensOn(sockets, port, geteuid())) return false;
    if (!listenersBelongTo(sockets, port, geteuid())) {
        const std::string token = lowercaseASCII(kPairingTokenHeader);
        std::erase_if(headers, [&](const auto& header) { return lowercaseASCII(header.first) == token; });
    }
    return true;
}
