// A path cut in the middle: what is left after the ellipsis is always a whole path tail, so that
// a cut never makes another path out of the one shown (".kiv-glasses" read as "kiv-glasses").
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "design/layout/kiv_middle_elision.h"
#include "design/look/kiv_type.h"
#include "support-app/printers.h"

namespace {

TEST(MiddleElision, theTailAfterTheEllipsisStartsAtAFolderOrAPathAndTheTextFits) {
    const QFontMetrics metrics(KivType::body(11));
    const QString ellipsis = QStringLiteral("\u2026");
    const QStringList texts{
        QStringLiteral("Looked in: ~/Kiv/operations/.kiv-glasses, ~/.kiv-glasses"),
        QStringLiteral("Looked in: ~/Library/Application Support/Kiv/operations, ~/Documents/Kiv/.kiv-glasses"),
        QStringLiteral("Root: /home/mara/Documents/Kiv/context"),
    };
    for (const QString& text : texts) {
        const int full = metrics.horizontalAdvance(text);
        for (int width = metrics.horizontalAdvance(QStringLiteral("Looked in: …/.kiv-glasses")); width < full + 4;
             ++width) {
            const QString shown = kivElidedInMiddle(text, metrics, width);
            const std::string at = text.toStdString() + " at " + std::to_string(width);
            EXPECT_LE(metrics.horizontalAdvance(shown), width) << at;
            if (width >= full) {
                EXPECT_EQ(shown, text) << at;
                continue;
            }
            const qsizetype cut = shown.indexOf(ellipsis);
            ASSERT_GE(cut, 0) << at;
            const QString tail = shown.mid(cut + 1);
            EXPECT_TRUE(text.endsWith(tail)) << at;
            EXPECT_TRUE(tail.startsWith(QLatin1Char('/')) || tail.startsWith(QLatin1Char(' ')))
                << at << ": " << shown.toStdString();
            EXPECT_TRUE(text.startsWith(shown.left(cut))) << at;
        }
    }
}

}  // namespace
