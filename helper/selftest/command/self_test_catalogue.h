#pragma once
// The check groups in the order the run evaluates them. Fixture state carries forward from one
// group to the next (files under the test home), so the order is part of what is tested.

#include <vector>

class SelfTestRun;

using SelfTestChecks = void (*)(SelfTestRun&);

const std::vector<SelfTestChecks>& selfTestCatalogue();
