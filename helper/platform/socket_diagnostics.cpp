// Asks the kernel for its listening TCP sockets with one sock_diag dump per address family.

#include "platform/socket_diagnostics.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class NetlinkSocket {
public:
    NetlinkSocket() : descriptor_(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {}
    ~NetlinkSocket() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

bool requestListeners(int descriptor, int family) {
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = static_cast<unsigned char>(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = 1U << TCP_LISTEN;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    return sendto(descriptor, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
           static_cast<ssize_t>(sizeof message);
}

// The IPV6_V6ONLY flag of an IPv6 listener, from the attributes after its message; nothing when the
// kernel sent none.
std::optional<bool> v6OnlyAttribute(const nlmsghdr* header) {
    const auto* reply = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    auto length = static_cast<int>(header->nlmsg_len - NLMSG_LENGTH(sizeof *reply));
    for (const auto* attribute = reinterpret_cast<const rtattr*>(reply + 1); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == INET_DIAG_SKV6ONLY && RTA_PAYLOAD(attribute) >= 1) {
            return *static_cast<const unsigned char*>(RTA_DATA(attribute)) != 0;
        }
    }
    return std::nullopt;
}

LoopbackReach reachOf(const inet_diag_msg& reply, const nlmsghdr* header) {
    if (reply.idiag_family == AF_INET) return ipv4Reach(reply.id.idiag_src[0]);
    std::uint8_t address[16];
    std::memcpy(address, reply.id.idiag_src, sizeof address);
    return ipv6Reach(address, v6OnlyAttribute(header));
}

// Reads the dump's replies up to its end, handing each listening socket and its reach to `visit`;
// false when the kernel refuses or the reply is cut short.
template <class Visit>
bool collectListeners(int descriptor, Visit&& visit) {
    alignas(nlmsghdr) char buffer[32768];
    while (true) {
        ssize_t count = recv(descriptor, buffer, sizeof buffer, 0);
        if (count <= 0) return false;
        auto length = static_cast<unsigned>(count);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, length);
             header = NLMSG_NEXT(header, length)) {
            if (header->nlmsg_type == NLMSG_DONE) return true;
            if (header->nlmsg_type == NLMSG_ERROR) return false;
            if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
                header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
                continue;
            }
            inet_diag_msg reply;
            std::memcpy(&reply, NLMSG_DATA(header), sizeof reply);
            if (reply.idiag_state == TCP_LISTEN) visit(reply, reachOf(reply, header));
        }
    }
}

// One dump per address family; false when either cannot be read whole.
template <class Visit>
bool visitListeners(Visit&& visit) {
    for (int family : {AF_INET, AF_INET6}) {
        // One socket per dump, so that a reply left unread by a failure cannot be taken for the next.
        NetlinkSocket netlink;
        if (netlink.descriptor() < 0 || !requestListeners(netlink.descriptor(), family) ||
            !collectListeners(netlink.descriptor(), visit)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<ListeningSocketRecord>> kernelListeningSockets(const std::set<int>& ports) {
    std::vector<ListeningSocketRecord> sockets;
    const bool complete = visitListeners([&](const inet_diag_msg& reply, LoopbackReach reach) {
        const int port = ntohs(reply.id.idiag_sport);
        if (ports.contains(port)) sockets.push_back({port, reply.idiag_uid, reply.idiag_inode, reach});
    });
    if (!complete) return std::nullopt;
    return sockets;
}
