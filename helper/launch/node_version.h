#pragma once
// Whether a node executable can run the server: Node.js 20.11 or newer.

#include <string>

class KivControlHelper;

struct NodeVersionCheck {
    bool valid = false;
    std::string display;  // the version node printed without its "v", or "unavailable"
};

// Runs `node --version` (5 seconds). Never throws: a node that cannot run, times out or exits
// non-zero gives (false, "unavailable").
NodeVersionCheck nodeVersion(const KivControlHelper& helper, const std::string& node);

// The judgement of a printed version alone: "v20.11.0" and "22.1.0" pass, "20.10.9" and "18" do not.
NodeVersionCheck judgeNodeVersion(const std::string& printed);
