// Matches the kernel's socket tables against the readable descriptor tables once per question, so
// that a snapshot of both server ports costs one pass, not a child program per port: through the
// processes where the listeners are expected first, and over the rest of /proc only for a socket
// not found there, among its owner's processes, the lightest first, since a status poll pays for
// it every few seconds and a desktop's other programs hold thousands of descriptors. The pass reads folders in large batches, passes over
// processes without descriptors and follows only the links it may read.

#include "platform/listeners.h"

#include "platform/socket_diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned kListenState = 0x0A;

std::string readTable(const char* path) {
    std::string text;
    int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return text;
    char buffer[16384];
    ssize_t count = 0;
    while ((count = read(descriptor, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(count));
    close(descriptor);
    return text;
}

template <class Number>
std::optional<Number> parsed(std::string_view text, int base) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> whitespaceFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = line.find_first_not_of(" \t");
    while (start != std::string_view::npos) {
        size_t end = line.find_first_of(" \t", start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = end == std::string_view::npos ? end : line.find_first_not_of(" \t", end);
    }
    return fields;
}

// "0100007F:0C45" or "00000000000000000000000000000000:0C45": the port is the hexadecimal after ":".
std::optional<int> portOfAddress(std::string_view address) {
    size_t colon = address.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return parsed<int>(address.substr(colon + 1), 16);
}

// The reach of a table's local address: the kernel prints each 32-bit word of the address as it
// lies in memory, so each word's bytes are put back as they were; one word is IPv4, four IPv6.
std::optional<LoopbackReach> reachOfAddress(std::string_view address) {
    const std::string_view hex = address.substr(0, address.rfind(':'));
    if (hex.size() != 8 && hex.size() != 32) return std::nullopt;
    std::uint8_t bytes[16];
    for (size_t word = 0; word * 8 < hex.size(); ++word) {
        auto value = parsed<std::uint32_t>(hex.substr(word * 8, 8), 16);
        if (!value) return std::nullopt;
        std::memcpy(bytes + word * 4, &*value, sizeof *value);
    }
    if (hex.size() == 32) return ipv6Reach(bytes, std::nullopt);
    std::uint32_t ipv4 = 0;
    std::memcpy(&ipv4, bytes, sizeof ipv4);
    return ipv4Reach(ipv4);
}

// The inode of a descriptor link "socket:[12345]"; nothing for any other kind of descriptor.
std::optional<unsigned long> socketInode(std::string_view link) {
    constexpr std::string_view prefix = "socket:[";
    if (!link.starts_with(prefix) || !link.ends_with(']')) return std::nullopt;
    return parsed<unsigned long>(link.substr(prefix.size(), link.size() - prefix.size() - 1), 10);
}

// A process folder of /proc, or a descriptor of /proc/<pid>/fd: a decimal name ("." and ".." are not).
std::optional<pid_t> numberOfEntry(const char* name) {
    auto number = parsed<pid_t>(name, 10);
    if (!number || *number < 0) return std::nullopt;
    return number;
}

// Calls `visit` with the name of each entry of an open folder, read a batch at a time, until it
// answers false.
template <class Visit>
void forEachName(int folder, Visit&& visit) {
    alignas(dirent64) char batch[32 * 1024];
    for (;;) {
        ssize_t count = getdents64(folder, batch, sizeof batch);
        if (count <= 0) return;
        for (ssize_t offset = 0; offset < count;) {
            const auto* entry = reinterpret_cast<const dirent64*>(batch + offset);
            offset += entry->d_reclen;
            if (!visit(entry->d_name)) return;
        }
    }
}

// Whether descriptor folders report their number of descriptors as their size (Linux 6.2 and
// later). Older kernels report 0 for every one; the helper's own folder, which holds at least the
// open /proc folder, tells the two apart.
bool descriptorCountsReported(int processFolders) {
    struct stat own {};
    return fstatat(processFolders, "self/fd", &own, 0) == 0 && own.st_size > 0;
}

// A process known to hold no descriptor at all, such as every kernel thread, passed over with one
// call instead of a listing.
bool holdsNoDescriptor(int processFolders, const std::string& folder) {
    struct stat descriptors {};
    return fstatat(processFolders, folder.c_str(), &descriptors, 0) == 0 && descriptors.st_size == 0;
}

// Adds the process to the ports of every listening socket among its descriptors, and those sockets
// to `found`.
void collectHolder(int processFolders, pid_t pid, const std::map<unsigned long, int>& inodes, ListenerMap& listeners,
                   std::set<unsigned long>& found) {
    const std::string folder = std::to_string(pid) + "/fd";
    int descriptors = openat(processFolders, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Another user's process, or one that has just ended.
    if (descriptors < 0) return;
    char link[64];
    forEachName(descriptors, [&](const char* name) {
        if (!numberOfEntry(name)) return true;
        ssize_t length = readlinkat(descriptors, name, link, sizeof link);
        // Whether the links may be read is decided for the whole process, so after one refusal the
        // rest would be refused too.
        if (length < 0 && errno == EACCES) return false;
        if (length <= 0 || static_cast<size_t>(length) >= sizeof link) return true;
        auto inode = socketInode(std::string_view(link, static_cast<size_t>(length)));
        if (!inode) return true;
        if (auto port = inodes.find(*inode); port != inodes.end()) {
            listeners[port->second].insert(pid);
            found.insert(*inode);
        }
        return true;
    });
    close(descriptors);
}

// Far more processes than a server and its helpers make: a job that forks without end is looked
// through this far, and its other processes then with the rest of the machine.
constexpr std::size_t kMostProcessesOfAJob = 4096;

// Calls `visit` with each process number of a "children" file ("123 456 ").
template <class Visit>
void forEachChildListed(int processFolders, const std::string& file, Visit&& visit) {
    const int children = openat(processFolders, file.c_str(), O_RDONLY | O_CLOEXEC);
    if (children < 0) return;
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(children, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(count));
    close(children);
    for (std::string_view field : whitespaceFields(text)) {
        if (auto child = parsed<pid_t>(field, 10); child && *child > 0) visit(*child);
    }
}

// The process and its descendants, as each thread's "children" file in /proc names them (the
// kernel keeps them per thread): the processes of a job, found without a walk of every process.
// Where the kernel keeps no such files, only the process itself.
std::vector<pid_t> processAndDescendants(int processFolders, pid_t root) {
    std::vector<pid_t> tree{root};
    std::set<pid_t> seen{root};
    for (std::size_t next = 0; next < tree.size() && tree.size() < kMostProcessesOfAJob; ++next) {
        const std::string tasks = std::to_string(tree[next]) + "/task";
        const int threads = openat(processFolders, tasks.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (threads < 0) continue;
        forEachName(threads, [&](const char* thread) {
            if (!numberOfEntry(thread)) return true;
            forEachChildListed(processFolders, tasks + "/" + thread + "/children", [&](pid_t child) {
                if (tree.size() < kMostProcessesOfAJob && seen.insert(child).second) tree.push_back(child);
            });
            return true;
        });
        close(threads);
    }
    return tree;
}

// Calls `visit` with the socket of every row of a /proc/net/tcp or tcp6 table in the LISTEN state.
template <class Visit>
void forEachListeningRow(std::string_view table, Visit&& visit) {
    size_t start = table.find('\n');  // the first line names the columns
    while (start != std::string_view::npos && start < table.size()) {
        size_t end = table.find('\n', start + 1);
        auto fields = whitespaceFields(table.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
        start = end;
        // sl, local_address, rem_address, st, tx:rx queue, tr:when, retrnsmt, uid, timeout, inode
        if (fields.size() < 10) continue;
        auto state = parsed<unsigned>(fields[3], 16);
        auto port = portOfAddress(fields[1]);
        auto reach = reachOfAddress(fields[1]);
        auto owner = parsed<uid_t>(fields[7], 10);
        auto inode = parsed<unsigned long>(fields[9], 10);
        if (state != kListenState || !port || !reach || !owner || !inode) continue;
        visit(ListeningSocketRecord{*port, *owner, *inode, *reach});
    }
}

}  // namespace

ListeningSockets listeningSocketsOfTable(std::string_view table, const std::set<int>& ports) {
    ListeningSockets sockets;
    forEachListeningRow(table, [&](const ListeningSocketRecord& socket) {
        if (ports.contains(socket.port)) sockets.push_back(socket);
    });
    return sockets;
}

namespace {

// Every socket listening on one of `ports`, on any address: from the kernel's dump, else from
// both /proc tables (nothing when `unreadable` is given and one of them cannot be read, which it
// is then told).
ListeningSockets allListeningSockets(const std::set<int>& ports, bool* unreadable = nullptr) {
    if (auto sockets = kernelListeningSockets(ports)) return *sockets;
    ListeningSockets sockets;
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        const std::string table = readTable(path);
        if (table.empty() && unreadable) {
            *unreadable = true;
            return {};
        }
        const ListeningSockets rows = listeningSocketsOfTable(table, ports);
        sockets.insert(sockets.end(), rows.begin(), rows.end());
    }
    return sockets;
}

}  // namespace

ListeningSockets readListeningSockets(const std::set<int>& ports) {
    return reachableFromLoopback(allListeningSockets(ports));
}

namespace {

struct Candidate {
    // As the descriptor folder's size reports it; 0 where the kernel reports none.
    off_t descriptors = 0;
    pid_t pid = 0;

    auto operator<=>(const Candidate&) const = default;
};

// The processes of the machine, besides those already looked through, that could hold a socket of
// one of `owners`: a process of another user than the socket's cannot have made it (its
// descriptor folder, whose owner is the process's user, tells without a listing), and one known to
// hold no descriptor holds none. Fewest descriptors first, so that a program listening beside a
// browser's or an editor's thousands of descriptors is looked through before them.
std::vector<Candidate> candidateHolders(int processFolders, bool countsReported, const std::set<uid_t>& owners,
                                        const std::set<pid_t>& lookedThrough) {
    std::vector<Candidate> candidates;
    forEachName(processFolders, [&](const char* name) {
        auto pid = numberOfEntry(name);
        if (!pid || *pid <= 0 || lookedThrough.contains(*pid)) return true;
        struct stat folder {};
        const std::string descriptors = std::string(name) + "/fd";
        if (fstatat(processFolders, descriptors.c_str(), &folder, 0) != 0 || !owners.contains(folder.st_uid)) return true;
        if (countsReported && folder.st_size == 0) return true;
        candidates.push_back({countsReported ? folder.st_size : 0, *pid});
        return true;
    });
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

}  // namespace

ListenerMap listeningProcesses(const ListeningSockets& sockets, const std::vector<int>& ports,
                               std::optional<pid_t> expectedHolder) {
    ListenerMap listeners;
    for (int port : ports) listeners[port];
    std::map<unsigned long, int> inodes;
    std::map<unsigned long, uid_t> owners;
    for (const ListeningSocketRecord& socket : sockets) {
        if (socket.inode != 0 && listeners.contains(socket.port)) {
            inodes[socket.inode] = socket.port;
            owners[socket.inode] = socket.owner;
        }
    }
    // Nothing listens: no need to look through every process's descriptors.
    if (inodes.empty()) return listeners;

    int processFolders = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (processFolders < 0) return listeners;
    const bool countsReported = descriptorCountsReported(processFolders);
    std::set<unsigned long> found;
    std::set<pid_t> lookedThrough;
    const auto forget = [&](const std::set<unsigned long>& sockets) {
        for (unsigned long inode : sockets) inodes.erase(inode);
    };
    if (expectedHolder && *expectedHolder > 0) {
        for (pid_t pid : processAndDescendants(processFolders, *expectedHolder)) {
            const std::string folder = std::to_string(pid) + "/fd";
            if (!countsReported || !holdsNoDescriptor(processFolders, folder)) {
                collectHolder(processFolders, pid, inodes, listeners, found);
            }
            lookedThrough.insert(pid);
        }
        forget(found);
    }
    // Another user's socket is sought by no one but root: this user cannot read that user's
    // descriptors, so looking would only cost a pass over every process.
    const uid_t self = geteuid();
    std::erase_if(inodes, [&](const auto& socket) { return self != 0 && owners.at(socket.first) != self; });
    // The rest of the machine, for the sockets the expected processes do not hold: the processes of
    // their owners, until each socket has a holder.
    if (!inodes.empty()) {
        std::set<uid_t> sought;
        for (const auto& socket : inodes) sought.insert(owners.at(socket.first));
        // A process that changed its user (a server that drops root's rights once listening) is
        // left undumpable, its /proc folder root's: root, who may read it, looks through those too.
        if (self == 0) sought.insert(0);
        for (const Candidate& candidate : candidateHolders(processFolders, countsReported, sought, lookedThrough)) {
            found.clear();
            collectHolder(processFolders, candidate.pid, inodes, listeners, found);
            forget(found);
            if (inodes.empty()) break;
        }
    }
    close(processFolders);
    return listeners;
}

bool portMayHaveListener(int port) {
    bool unreadable = false;
    const ListeningSockets sockets = reachableFromLoopback(allListeningSockets({port}, &unreadable));
    return unreadable ||
           std::any_of(sockets.begin(), sockets.end(), [](const auto& socket) { return socket.inode != 0; });
}

namespace {

// The owners of the sockets listening on the port, as the kernel reports them, whoever they are.
std::set<uid_t> listenerUsers(const ListeningSockets& sockets, int port) {
    std::set<uid_t> owners;
    for (const ListeningSocketRecord& socket : sockets) {
        if (socket.port == port) owners.insert(socket.owner);
    }
    return owners;
}

}  // namespace

bool listenersBelongTo(int port, uid_t user) { return listenersBelongTo(readListeningSockets({port}), port, user); }

bool listenersBelongTo(const ListeningSockets& sockets, int port, uid_t user) {
    const std::set<uid_t> owners = listenerUsers(sockets, port);
    return !owners.empty() && std::all_of(owners.begin(), owners.end(), [&](uid_t owner) { return owner == user; });
}

bool anotherUserListensOn(const ListeningSockets& sockets, int port, uid_t user) {
    const std::set<uid_t> owners = listenerUsers(sockets, port);
    return std::any_of(owners.begin(), owners.end(), [&](uid_t owner) { return owner != user; });
}
