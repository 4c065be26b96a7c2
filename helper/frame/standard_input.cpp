/*
 * Collects descriptor 0 until its end, a read failure, the byte bound or one overall deadline,
 * whichever comes first, and returns the bytes gathered so far in each case.
 */
#include "frame/standard_input.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

StandardInput readStandardInput(std::size_t maximumBytes, double timeoutSeconds) {
    using Steady = std::chrono::steady_clock;
    const Steady::time_point deadline =
        Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(timeoutSeconds));
    StandardInput input;
    char buffer[65536];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
        if (left <= 0) {
            input.timedOut = true;
            return input;
        }
        pollfd descriptor{STDIN_FILENO, POLLIN, 0};
        // The wait is capped to fit poll's int; when it runs out, the loop measures the time left
        // again.
        const int ready = poll(&descriptor, 1, static_cast<int>(std::min<long long>(left, 60'000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (descriptor.revents & POLLNVAL)) return input;
        if (ready == 0) continue;
        // One byte past the bound tells an input of exactly the bound from a longer one.
        const std::size_t room = maximumBytes + 1 - input.bytes.size();
        // `room` is at least 1: with a bound of 10 and 10 bytes held, an eleventh byte means too
        // long, while a count of 0 means an exact fit.
        const ssize_t count = read(STDIN_FILENO, buffer, std::min(room, sizeof buffer));
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) return input;
        input.bytes.append(buffer, static_cast<std::size_t>(count));
        if (input.bytes.size() > maximumBytes) {
            input.bytes.resize(maximumBytes);
            input.tooLong = true;
            return input;
        }
    }
}
