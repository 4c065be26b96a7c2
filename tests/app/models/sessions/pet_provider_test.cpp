// The coding agents' badges: each provider's mark, the same name as an asset and as a symbol two
// marks, and a row's mark by its provider.
#include <QSet>
#include <gtest/gtest.h>

#include "app/models/session_row_json.h"
#include "models/sessions/pet_provider.h"
#include "support-app/printers.h"

namespace {

TEST(PetProvider, marks) {
    using PetProvider::Mark;
    EXPECT_EQ(PetProvider::mark(QStringLiteral(" Codex ")), Mark::asset(QStringLiteral("mark-codex")));
    EXPECT_EQ(PetProvider::mark(QStringLiteral("CURSOR")), Mark::asset(QStringLiteral("mark-cursor")));
    EXPECT_EQ(PetProvider::mark(QStringLiteral("OLLAMA")), Mark::symbol(QStringLiteral("cpu")));
    EXPECT_EQ(PetProvider::mark(QStringLiteral("local")), Mark::symbol(QStringLiteral("cpu")));
    EXPECT_EQ(PetProvider::mark(QString()), Mark::asset(QStringLiteral("mark-claude")));
    EXPECT_EQ(PetProvider::mark(QStringLiteral("gemini")), Mark::asset(QStringLiteral("mark-claude")));
    // The same name as an asset and as a symbol are different marks, also as set members.
    EXPECT_NE(Mark::asset(QStringLiteral("cpu")), Mark::symbol(QStringLiteral("cpu")));
    const QSet<Mark> marks = {Mark::asset(QStringLiteral("cpu")), Mark::symbol(QStringLiteral("cpu")),
                              PetProvider::mark(QStringLiteral("ollama"))};
    EXPECT_EQ(marks.size(), 2);
    EXPECT_EQ(sessionRowOf(R"({"id": "x", "provider": "Codex"})").petProviderMark(), Mark::asset(QStringLiteral("mark-codex")));
}

}  // namespace
