// Drives one curl transfer through a multi handle, so that the helper's own clocks (not curl's
// whole-second speed checks) decide when a pause is too long and when to give up.

#include "http/http_transfer.h"

#include <algorithm>

#include "http/http_message_rules.h"
#include "http/transfer_deadlines.h"
#include "platform/curl_library.h"

namespace {

bool hasHeader(const HTTPTransferRequest& request, std::string_view name) {
    auto wanted = lowercaseASCII(name);
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&](const auto& header) { return lowercaseASCII(header.first) == wanted; });
}

struct CurlHandles {
    const CurlFunctions& curl;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerLines = nullptr;

    explicit CurlHandles(const CurlFunctions& functions)
        : curl(functions), multi(curl.curl_multi_init()), easy(curl.curl_easy_init()) {}
    ~CurlHandles() {
        if (easy) curl.curl_easy_cleanup(easy);
        if (multi) curl.curl_multi_cleanup(multi);
        if (headerLines) curl.curl_slist_free_all(headerLines);
    }
    CurlHandles(const CurlHandles&) = delete;
    CurlHandles& operator=(const CurlHandles&) = delete;

    bool appendHeaderLine(const std::string& line) {
        curl_slist* extended = curl.curl_slist_append(headerLines, line.c_str());
        if (!extended) return false;
        headerLines = extended;
        return true;
    }
};

// What the curl callbacks share with the loop that drives the transfer.
struct TransferProgress {
    const CurlFunctions& curl;
    CURL* easy;
    HTTPTransferReceiver& receiver;
    TransferDeadlines deadlines;
    HTTPResponseHead head;
    bool headDelivered = false;
    curl_off_t sent = 0;
    curl_off_t received = 0;

    bool followsRedirects;

    TransferProgress(const CurlFunctions& functions, CURL* handle, HTTPTransferReceiver& target,
                     const HTTPTransferRequest& request)
        : curl(functions), easy(handle), receiver(target), deadlines(request.idleSeconds, request.limitSeconds),
          followsRedirects(request.httpsOnly && request.followsRedirects) {}

    // A status line starts a head; a blank line ends it; everything between is a header field.
    // Lines after the final head (trailers of a chunked body) are not part of it.
    bool takeHeaderLine(std::string_view line) {
        if (headDelivered) return true;
        if (line.starts_with("HTTP/")) {
            head = HTTPResponseHead{};
            return true;
        }
        if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return finishHead();
        keepResponseHeaderLine(head, line);
        return true;
    }

    bool finishHead() {
        long status = 0;
        curl.curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // An interim answer (100 Continue) is followed by the real head.
        if (status >= 100 && status < 200) return true;
        // A redirect that curl follows is followed by the head of the next answer; its own body is
        // skipped by curl.
        if (followsRedirects && status >= 300 && status < 400 && head.headers.contains("location")) return true;
        head.status = static_cast<int>(status);
        curl_off_t announced = -1;
        curl.curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        head.expectedLength = announced;
        headDelivered = true;
        return receiver.receiveHead(head);
    }
};

size_t onHeaderLine(char* bytes, size_t size, size_t count, void* context) {
    auto& progress = *static_cast<TransferProgress*>(context);
    progress.deadlines.progressed();
    size_t length = size * count;
    return progress.takeHeaderLine(std::string_view(bytes, length)) ? length : 0;
}

size_t onBodyBytes(char* bytes, size_t size, size_t count, void* context) {
    auto& progress = *static_cast<TransferProgress*>(context);
    progress.deadlines.progressed();
    size_t length = size * count;
    return progress.receiver.receiveBody(std::string_view(bytes, length)) ? length : 0;
}

// The easy handle on the multi handle for as long as the transfer runs. Detaching closes the
// connection, which is how an abandoned transfer is cancelled, and curl reports progress one last
// time while it detaches: so this is made after the transfer's progress and gone before it.
struct AttachedTransfer {
    CurlHandles& handles;
    bool attached;

    explicit AttachedTransfer(CurlHandles& transfer)
        : handles(transfer), attached(handles.curl.curl_multi_add_handle(handles.multi, handles.easy) == CURLM_OK) {}
    ~AttachedTransfer() {
        if (attached) handles.curl.curl_multi_remove_handle(handles.multi, handles.easy);
    }
    AttachedTransfer(const AttachedTransfer&) = delete;
    AttachedTransfer& operator=(const AttachedTransfer&) = delete;
};

int onTransferInfo(void* context, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto& progress = *static_cast<TransferProgress*>(context);
    if (received != progress.received || sent != progress.sent) {
        progress.received = received;
        progress.sent = sent;
        progress.deadlines.progressed();
    }
    return 0;
}

// Exactly the caller's headers: curl's own defaults are blanked, and an empty value uses curl's
// "Name;" form because "Name:" would remove the header instead of sending it empty.
bool addHeaderLines(CurlHandles& handles, const HTTPTransferRequest& request) {
    for (const auto& [name, value] : request.headers) {
        if (!handles.appendHeaderLine(value.empty() ? name + ";" : name + ": " + value)) return false;
    }
    for (const char* curlDefault : {"Accept", "Expect", "Content-Type"}) {
        if (!hasHeader(request, curlDefault) && !handles.appendHeaderLine(std::string(curlDefault) + ":")) return false;
    }
    return true;
}

bool configure(CurlHandles& handles, const HTTPTransferRequest& request, TransferProgress& progress) {
    const auto& curl = handles.curl;
    CURL* easy = handles.easy;
    if (!addHeaderLines(handles, request)) return false;
    bool ok = curl.curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    // Only web protocols; a redirect is an answer unless an outside https request asks to follow
    // it, so a pairing token in the headers cannot travel to another address.
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, request.httpsOnly ? "https" : "http,https") == CURLE_OK;
    const bool follows = request.httpsOnly && request.followsRedirects;
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follows ? 1L : 0L) == CURLE_OK;
    if (follows) {
        ok = ok && curl.curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
        ok = ok && curl.curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
    }
    if (request.certificateAuthorityFile) {
        ok = ok && curl.curl_easy_setopt(easy, CURLOPT_CAINFO, request.certificateAuthorityFile->c_str()) == CURLE_OK;
    }
    // A proxy from the environment would see loopback traffic and its token.
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_PROXY, "") == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_NOPROXY, "*") == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    // A transfer given up while its name still resolves ends at once instead of waiting out the
    // system resolver's own retries (seconds past the deadline); the helper exits right after.
    // A curl older than the option goes on without it.
    if (ok) curl.curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str()) == CURLE_OK;
    // Without this curl would wait for the body that a HEAD answer announces but never sends.
    if (request.method == "HEAD") ok = ok && curl.curl_easy_setopt(easy, CURLOPT_NOBODY, 1L) == CURLE_OK;
    if (request.body) {
        ok = ok && curl.curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                         static_cast<curl_off_t>(request.body->size())) == CURLE_OK;
        ok = ok && curl.curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data()) == CURLE_OK;
    }
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_HTTPHEADER, handles.headerLines) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeaderLine) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_HEADERDATA, &progress) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBodyBytes) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_WRITEDATA, &progress) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onTransferInfo) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &progress) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    return ok;
}

CURLcode finishedResult(const CurlHandles& handles) {
    int queued = 0;
    while (CURLMsg* message = handles.curl.curl_multi_info_read(handles.multi, &queued)) {
        if (message->msg == CURLMSG_DONE) return message->data.result;
    }
    return CURLE_FAILED_INIT;
}

HTTPTransferEnd drive(CurlHandles& handles, TransferProgress& progress) {
    for (;;) {
        int running = 0;
        if (handles.curl.curl_multi_perform(handles.multi, &running) != CURLM_OK) return HTTPTransferEnd::failed;
        if (running == 0) {
            return finishedResult(handles) == CURLE_OK ? HTTPTransferEnd::completed : HTTPTransferEnd::failed;
        }
        switch (progress.deadlines.expired()) {
        case TransferDeadlines::Expiry::limit: return HTTPTransferEnd::gaveUp;
        case TransferDeadlines::Expiry::idle: return HTTPTransferEnd::failed;
        case TransferDeadlines::Expiry::none: break;
        }
        handles.curl.curl_multi_poll(handles.multi, nullptr, 0, progress.deadlines.waitMilliseconds(), nullptr);
    }
}

}  // namespace

HTTPTransferEnd performHTTPTransfer(const HTTPTransferRequest& request, HTTPTransferReceiver& receiver) {
    if (!isSafeRequestHead(request.method, request.headers)) return HTTPTransferEnd::notSent;
    const CurlFunctions* curl = curlFunctions();
    if (!curl) return HTTPTransferEnd::notSent;

    CurlHandles handles(*curl);
    if (!handles.multi || !handles.easy) return HTTPTransferEnd::notSent;
    TransferProgress progress(*curl, handles.easy, receiver, request);
    if (!configure(handles, request, progress)) return HTTPTransferEnd::notSent;
    AttachedTransfer attachment(handles);
    if (!attachment.attached) return HTTPTransferEnd::notSent;
    progress.deadlines.progressed();
    return drive(handles, progress);
}
