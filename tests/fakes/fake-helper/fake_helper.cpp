// A stand-in for kiv-control-helper in the app's tests. It answers each subcommand (the first
// argument) from "<subcommand>.json" in the folder named by KIV_FAKE_HELPER_REPLIES and appends
// one JSON line per run to KIV_FAKE_HELPER_LOG: {"argv", "stdin", "stdinSource", "pid",
// "grandchildPid"}. A reply file may hold, all optional:
//   "ignoreSigterm": true            ignore SIGTERM (only SIGKILL ends it)
//   "readStdin": false | "afterOutput"  do not read standard input, or read it only after writing
//                                    "output" (default: read it to its end first)
//   "grandchildSleepMs": N           start a grandchild that keeps stdout and stderr open N ms
//   "grandchildLeavesGroup": true    that grandchild leads a session of its own (a daemon)
//   "output": [ ... ]                written in order; each item one of
//       {"stream": "stdout"|"stderr", "text": "..."}
//       {"stream": ..., "base64": "..."}              raw bytes, e.g. invalid UTF-8
//       {"stream": ..., "fill": "x", "bytes": N}      N bytes repeating the fill text
//       {"sleepMs": N}
//   "waitForFile": "<path>"          hold the reply until that file exists (tests decide the order
//                                    in which parallel runs finish)
//   "reply": {...}                   written last to stdout as one compact line and a line feed
//   "sleepMs": N                     wait before exiting
//   "exitCode": N                    default 0
// Without a reply file it answers {"details":{},"message":"The fake helper has no reply for
// <subcommand>.","ok":false} and exits 1.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <limits.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using nlohmann::json;

void sleepMilliseconds(long milliseconds) {
    timespec remaining{milliseconds / 1000, (milliseconds % 1000) * 1'000'000};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

void writeAll(int descriptor, const std::string& bytes) {
    size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t written = write(descriptor, bytes.data() + offset, bytes.size() - offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // the reader went away
        }
        offset += static_cast<size_t>(written);
    }
}

std::string decodeBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (char character : text) {
        const size_t value = alphabet.find(character);
        if (value == std::string::npos) continue;  // padding
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return bytes;
}

std::string readAll(int descriptor) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, static_cast<size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            return bytes;
        }
    }
}

std::string standardInputSource() {
    char target[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/fd/0", target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string("closed");
}

json loadScript(const std::string& subcommand) {
    const char* folder = std::getenv("KIV_FAKE_HELPER_REPLIES");
    if (folder && subcommand.find('/') == std::string::npos && !subcommand.empty()) {
        std::ifstream file(std::string(folder) + "/" + subcommand + ".json");
        if (file) return json::parse(file);
    }
    return json{{"reply",
                 {{"details", json::object()},
                  {"message", "The fake helper has no reply for " + subcommand + "."},
                  {"ok", false}}},
                {"exitCode", 1}};
}

void writeOutputItem(const json& item) {
    if (item.contains("sleepMs")) {
        sleepMilliseconds(item["sleepMs"].get<long>());
        return;
    }
    const int descriptor = item.value("stream", "stdout") == "stderr" ? STDERR_FILENO : STDOUT_FILENO;
    if (item.contains("text")) {
        writeAll(descriptor, item["text"].get<std::string>());
    } else if (item.contains("base64")) {
        writeAll(descriptor, decodeBase64(item["base64"].get<std::string>()));
    } else if (item.contains("fill")) {
        const std::string fill = item["fill"].get<std::string>();
        const size_t total = item["bytes"].get<size_t>();
        std::string bytes;
        bytes.reserve(total);
        while (bytes.size() < total) bytes.append(fill, 0, std::min(fill.size(), total - bytes.size()));
        writeAll(descriptor, bytes);
    }
}

void appendLog(const json& entry) {
    const char* path = std::getenv("KIV_FAKE_HELPER_LOG");
    if (!path) return;
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor < 0) return;
    writeAll(descriptor, entry.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
    close(descriptor);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string subcommand = argc > 1 ? argv[1] : "";
    const json script = loadScript(subcommand);
    if (script.value("ignoreSigterm", false)) signal(SIGTERM, SIG_IGN);

    json log{{"argv", json::array()}, {"pid", getpid()}, {"stdinSource", standardInputSource()}};
    for (int index = 0; index < argc; ++index) log["argv"].push_back(argv[index]);
    log["grandchildPid"] = nullptr;
    if (const long holdMilliseconds = script.value("grandchildSleepMs", 0L); holdMilliseconds > 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            if (script.value("grandchildLeavesGroup", false)) setsid();
            sleepMilliseconds(holdMilliseconds);
            _exit(0);
        }
        log["grandchildPid"] = grandchild;
    }

    const json readStdin = script.value("readStdin", json(true));
    const bool readsAfterOutput = readStdin == "afterOutput";
    if (readStdin == true) log["stdin"] = readAll(STDIN_FILENO);
    if (!readsAfterOutput) appendLog(log);
    for (const json& item : script.value("output", json::array())) writeOutputItem(item);
    if (readsAfterOutput) {
        log["stdin"] = readAll(STDIN_FILENO);
        appendLog(log);
    }
    if (script.contains("waitForFile")) {
        const std::string release = script["waitForFile"].get<std::string>();
        while (access(release.c_str(), F_OK) != 0) sleepMilliseconds(10);
    }
    if (script.contains("reply")) writeAll(STDOUT_FILENO, script["reply"].dump() + "\n");
    if (const long sleepMs = script.value("sleepMs", 0L); sleepMs > 0) sleepMilliseconds(sleepMs);
    return script.value("exitCode", 0);
}
