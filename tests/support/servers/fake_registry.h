#pragma once
// The loopback npm registry (tests/fakes/fake-registry.js) as a test fixture, and the
// environment that points npm at it and keeps npm's cache inside the test home.

#include <filesystem>
#include <string>
#include <vector>

#include "frame/environment.h"
#include "support/servers/node_fake_process.h"

class TempHome;

class FakeRegistry {
public:
    // Serves the server package at versions 6.21.35, 6.29.0 and 6.30.1 ("latest"); `switches`
    // are the registry's own (such as {"--bad-integrity", "6.29.0"}).
    explicit FakeRegistry(const std::vector<std::string>& switches = {});

    int port() const { return process_.port(); }
    std::string url() const;

    // The test home's environment where npm asks only this registry, keeps its cache in the home
    // and meets no proxy or npm setting of the machine's environment.
    Environment npmEnvironment(const TempHome& home) const;
    static std::filesystem::path npmCache(const TempHome& home);

private:
    NodeFakeProcess process_;
};

// Whether the machine has node and npm on PATH: tests that run real npm skip without them.
bool nodeAndNpmAvailable();
