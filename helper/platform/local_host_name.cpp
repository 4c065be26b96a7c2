// The local network host name from gethostname, as avahi publishes it.

#include "platform/local_host_name.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <unistd.h>

namespace {

// Cuts the system's host name at its first dot and offers that label under .local only if it
// passes the length and character test; otherwise the answer is localhost.
constexpr size_t maximumLabelLength = 63;

bool isDNSLabel(const std::string& label) {
    if (label.empty() || label.size() > maximumLabelLength) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    return std::all_of(label.begin(), label.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

}  // namespace

std::string localNetworkHostNameFor(const std::string& hostName) {
    const std::string label = hostName.substr(0, hostName.find('.'));
    return isDNSLabel(label) ? label + ".local" : "localhost";
}

std::string localNetworkHostName() {
    // The zeroed array is one byte longer than the size passed, so even a truncated name ends in
    // NUL.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return localNetworkHostNameFor(name);
}
