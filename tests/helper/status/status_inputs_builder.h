/*
 * Collects status inputs through chained setters that each fill one source and return the builder.
 * The finished inputs are read through build() or an implicit conversion, so a chain can be passed
 * straight to a function under test. Both hand out a reference into the builder, valid only while
 * it lives.
 */
#pragma once
// Status inputs assembled by hand for the tests of the key rules: a health reply, a maintenance
// reply, a manifest, configured environments and loaded values, each only when the test says so.

#include <map>
#include <string>

#include "status/status_inputs.h"

class StatusInputsBuilder {
public:
    // The body is stored twice, inside a 200 response and as the parsed reply, so both views
    // agree.
    StatusInputsBuilder& health(nlohmann::json body) {
        HTTPResponse response;
        response.status = 200;
        response.body = body;
        inputs_.healthResponse = response;
        inputs_.health = std::move(body);
        return *this;
    }
    StatusInputsBuilder& maintenance(nlohmann::json body) {
        inputs_.maintenance = std::move(body);
        return *this;
    }
    StatusInputsBuilder& context(nlohmann::json body) {
        inputs_.context = std::move(body);
        return *this;
    }
    StatusInputsBuilder& manifest(const std::string& version, Environment environment = {}) {
        RuntimeManifest manifest;
        manifest.version = version;
        // An empty environment leaves providerEnvironment unset, while the environments entry
        // becomes an empty map.
        if (!environment.empty()) manifest.providerEnvironment = std::move(environment);
        inputs_.manifest = manifest;
        inputs_.environments.manifest = manifest.providerEnvironment.value_or(Environment{});
        return *this;
    }
    StatusInputsBuilder& launchAgent(Environment environment) {
        inputs_.environments.launchAgent = std::move(environment);
        return *this;
    }
    StatusInputsBuilder& loaded(Environment environment) {
        // The lambda keeps its own copy, so lookups outlive the argument.
        inputs_.loadedValue = [environment](const std::string& key) { return environmentValue(environment, key); };
        return *this;
    }
    StatusInputsBuilder& inPlace() {
        inputs_.inPlace = true;
        return *this;
    }
    const StatusInputs& build() const { return inputs_; }
    operator const StatusInputs&() const { return inputs_; }

private:
    StatusInputs inputs_;
};
