#pragma once
// What stands at a log's path that no bounded log can be (kiv_common/bounded_log.h), moved out of
// the way before anything writes there: a folder or a FIFO, which the service manager refuses to
// run a job into (a server that served would not start again at the next update), and a symbolic
// link to a file or to nothing, which every appender would write through while the rotation,
// which moves only a file of its own, never bounds it. A link to a character device (the null
// device, a terminal) writes nowhere that grows, and is left as the user made it.

#include <filesystem>
#include <string_view>

class KivControlHelper;

// Makes way at `log` for a regular file: what stood there that no bounded log can be is renamed to
// "<log>.set-aside" (or "<log>.set-aside-2", … when taken), whatever it holds kept, and the reply
// names it (`noteForTheReply`) as the file to remove, and `log` as where `what` ("the Kiv server's
// output") goes now. False when something stays in the way (it could not be renamed): the reply
// says to remove it, and the caller writes elsewhere.
bool makeWayForALog(const KivControlHelper& helper, const std::filesystem::path& log, std::string_view what);
