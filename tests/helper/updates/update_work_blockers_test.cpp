// The server work an application update waits for, read from the health answer.

#include <gtest/gtest.h>

#include "updates/update_work_blockers.h"

namespace {

TEST(UpdateWorkBlockers, ActiveKindsInOrderOfTheirNamesThenAVideoUpload) {
    struct Case {
        const char* health;
        const char* joined;
    };
    // Counts must be positive whole numbers: zero, -1, 1.5 and the string "2" are dropped, while
    // 3.0 counts and prints as 3. Names sort by byte, so "B" precedes "a". An upload blocks only
    // on a real true, not on the string, and wrongly shaped sections yield nothing.
    for (const Case& item : std::initializer_list<Case>{
             {R"({"lifecycle":{"activeByKind":{"b":2,"a":1,"c":0}},"videoUploads":{"blocksRestart":true}})",
              "a=1, b=2, video upload"},
             {R"({"lifecycle":{"activeByKind":{"B":1,"a":3.0,"x":"2","y":-1,"z":1.5}}})", "B=1, a=3"},
             {R"({"lifecycle":{"activeByKind":[1]},"videoUploads":{"blocksRestart":"true"}})", ""},
             {R"({"lifecycle":"busy","videoUploads":true})", ""},
             {"{}", ""}}) {
        EXPECT_EQ(joinedWorkBlockers(workBlockersFromHealth(nlohmann::json::parse(item.health))), item.joined)
            << item.health;
    }
}

}  // namespace
