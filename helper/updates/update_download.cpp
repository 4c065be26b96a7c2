// The update archive's download, written straight to the build folder instead of being held in
// memory.

#include "updates/update_download.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "frame/helper_error.h"
#include "http/http_transfer.h"
#include "frame/kiv_control_helper.h"
#include "updates/outside_https.h"
#include "updates/update_feed.h"

namespace fs = std::filesystem;

namespace {

// Writes the archive's bytes to the destination, opened only once the final answer is a 200.
class UpdateArchiveReceiver : public HTTPTransferReceiver {
public:
    explicit UpdateArchiveReceiver(const fs::path& destination) : destination_(destination) {}
    ~UpdateArchiveReceiver() override {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    UpdateArchiveReceiver(const UpdateArchiveReceiver&) = delete;
    UpdateArchiveReceiver& operator=(const UpdateArchiveReceiver&) = delete;

    bool receiveHead(const HTTPResponseHead& head) override {
        if (head.status != 200 || head.expectedLength > updateArchiveMaxBytes) return false;
        descriptor_ = ::open(destination_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        return descriptor_ >= 0;
    }
    bool receiveBody(std::string_view bytes) override {
        received_ += static_cast<std::int64_t>(bytes.size());
        if (received_ > updateArchiveMaxBytes) return false;
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(written));
        }
        return true;
    }
    // The file is complete only when it was opened and closed without an error.
    bool close() {
        if (descriptor_ < 0) return false;
        const bool closed = ::close(descriptor_) == 0;
        descriptor_ = -1;
        return closed;
    }

private:
    fs::path destination_;
    int descriptor_ = -1;
    std::int64_t received_ = 0;
};

}  // namespace

void downloadUpdate(const KivControlHelper& helper, const std::string& address, const fs::path& destination,
                    int timeout) {
    std::error_code ignored;
    fs::remove(destination, ignored);
    const auto source = acceptedUpdateAddress(helper, address, UpdateAddressUse::archive);
    if (!source) throw HelperError("Updates must be downloaded over HTTPS.");
    if (source->kind == UpdateAddress::Kind::file) {
        fs::copy_file(source->location, destination);
        return;
    }
    helper.progress("Downloading Kiv Control update…");
    auto request = outsideTransferRequest(helper, source->location, timeout, {}, true);
    // An archive may take its time: the whole transfer may run five seconds past the idle limit.
    request.limitSeconds = timeout + 5;
    UpdateArchiveReceiver receiver(destination);
    const HTTPTransferEnd end = performHTTPTransfer(request, receiver);
    const bool complete = receiver.close();
    if (end == HTTPTransferEnd::gaveUp) throw HelperError("Download timed out.");
    if (end != HTTPTransferEnd::completed || !complete) throw HelperError("Could not download the update.");
}
