// A secondary text keeps its colour wherever it stands: inside a clickable row (a button) and in a
// scroll area's viewport, where a plain label would paint in that place's own primary text role.
#include <QImage>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "activity/memories/learning/learning_widgets.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/look/kiv_palette.h"

namespace {

// The darkest pixel the text painted, on the panel's light background.
int sessionsTextDarkestInk(QWidget& text) {
    QImage image(text.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    text.render(&image);
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

TEST(SessionsTextColour, SecondaryTextInAClickableRowInAScrollAreaPaintsAtSecondaryStrength) {
    QWidget panel;
    panel.setPalette(kivQtPalette(KivAppearance::light));
    auto* rows = new QWidget;
    auto* button = new LearningRowButton(rows);
    auto* secondary = new SessionsText(QStringLiteral("Hardware customer"), QFont(), sessionsSecondaryColor(),
                                       button->content());
    button->row()->addWidget(secondary);
    auto* primary = new SessionsText(QStringLiteral("Hardware customer"), QFont(), sessionsPrimaryColor(),
                                     button->content());
    button->row()->addWidget(primary);
    (new QVBoxLayout(rows))->addWidget(button);
    (new QVBoxLayout(&panel))->addWidget(sessionsScroll(rows, &panel));
    panel.resize(480, 200);
    panel.show();

    EXPECT_EQ(secondary->foregroundRole(), QPalette::WindowText);
    EXPECT_EQ(secondary->palette().color(QPalette::WindowText), panel.palette().color(QPalette::PlaceholderText));
    // Half-strength ink on white stays well lighter than the primary ink.
    EXPECT_GT(sessionsTextDarkestInk(*secondary), sessionsTextDarkestInk(*primary) + 60);
}

}  // namespace
