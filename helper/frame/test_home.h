#pragma once
// The test override of the home folder. Every other test setting (the loopback client's test
// port, the share of the waiting windows, kiv-launchd's boot override) follows the same test.

#include <optional>

#include "frame/environment.h"
// honouredTestHome: the rule itself, shared with kiv-launchd.
#include "kiv_common/test_home_rule.h"

// A whole-number test setting (an optional sign and decimal digits, nothing else, at most a
// million either side) when the test home is honoured; nothing otherwise or for any other text.
std::optional<long> honouredTestNumber(const Environment& environment, const std::string& key);

// The share of its fixed waiting windows (a health gate, a window for a set of reads, a poll's
// wait) the helper takes: KIV_CONTROL_TEST_WINDOW_PERCENT, a whole number from 1 to 100, under an
// honoured test home, so that a test sees a window run out in a fraction of its length; 1 (the
// whole window) anywhere else and for any other value.
double testWindowScale(const Environment& environment);
