#include "selftest/self_test_catalogue.h"

const std::vector<SelfTestChecks>& selfTestCatalogue() {
    static const std::vector<SelfTestChecks> catalogue{
    };
    return catalogue;
}
