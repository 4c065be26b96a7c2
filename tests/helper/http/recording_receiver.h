#pragma once
// A transfer receiver that keeps what it is handed, and can be told to refuse the head or the body.

#include <optional>
#include <string>
#include <string_view>

#include "http/http_transfer.h"

struct RecordingReceiver : HTTPTransferReceiver {
    std::optional<HTTPResponseHead> head;
    std::string body;
    int heads = 0;
    bool refuseHead = false;
    bool refuseBody = false;

    bool receiveHead(const HTTPResponseHead& received) override {
        head = received;
        ++heads;
        return !refuseHead;
    }
    bool receiveBody(std::string_view bytes) override {
        body.append(bytes);
        return !refuseBody;
    }
};
