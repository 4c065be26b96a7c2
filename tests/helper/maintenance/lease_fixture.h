#pragma once
// The fake server as a running managed server that the helper may drain: launchd "owns" its
// listener in the snapshot handed to the lease client, and the pairing token is shared.

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

#include "maintenance_fixture.h"
#include "lease_calls/credentialed_calls.h"
#include "lease_opening/maintenance_lease_client.h"
#include "state/state_files.h"
#include "support/helper_error_text.h"

class LeaseServerTest : public MaintenanceServerTest {
protected:
    static constexpr const char* kSuccessor = "6.31.0-fedcba987654";

    // The token on both sides; returns the fake's identity.
    nlohmann::json shareToken() {
        writeToken();
        return server.configure({{"token", kToken}});
    }

    // The service job's process is the listener, so launchd owns it directly.
    static OwnershipSnapshot runningServer() {
        OwnershipSnapshot snapshot;
        snapshot.serviceLoaded = true;
        snapshot.servicePID = getpid();
        snapshot.listeners[kServerHTTPPort] = {getpid()};
        snapshot.launchAgentKind = LaunchAgentKind::kivControl;
        return snapshot;
    }

    // Commits a cross-boot update that the successor generation may adopt.
    MaintenanceLease commitUpdate() {
        std::optional<MaintenanceLease> lease;
        progressOf([&] { lease = acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_update", {kSuccessor}); });
        if (!lease) throw std::runtime_error("no lease was committed");
        return *lease;
    }

    // The server restarted as the successor generation, carrying the committed operation.
    void restartAsSuccessor() {
        server.restart();
        server.configure({{"token", kToken}, {"generationId", kSuccessor}, {"serverVersion", "6.31.0"}});
    }

    // What `operation` wrote to standard error.
    static std::string progressOf(const std::function<void()>& operation) {
        ::testing::internal::CaptureStderr();
        try {
            operation();
        } catch (...) {
            ::testing::internal::GetCapturedStderr();
            throw;
        }
        return ::testing::internal::GetCapturedStderr();
    }

    // The JSON body of the last request to `path`.
    nlohmann::json lastBody(const std::string& path) const {
        auto sent = requestsTo(path);
        if (sent.empty()) return nullptr;
        return nlohmann::json::parse(sent.back().at("body").get<std::string>());
    }

    std::optional<MaintenanceLease> receiptOnDisk() { return loadMaintenanceLease(helper()); }
};
