// Every section's search field keeps its placeholder readable whole at the Activity window's
// minimum width.
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "every_section_window.h"
#include "support-app/event_loop.h"
#include "support-app/supported_status.h"

namespace {

class SearchFieldsAtMinimumWidthTest : public ControllerFixture {};

TEST_F(SearchFieldsAtMinimumWidthTest, everySectionsPlaceholderFitsItsField) {
    const std::unique_ptr<ActivityWindow> window = everySectionWindow(model());
    window->show();
    window->resize(window->minimumWidth(), window->minimumHeight());
    processPendingEvents();
    int fields = 0;
    for (const ActivitySection section : allActivitySections) {
        window->select(section);
        processPendingEvents();
        for (const QLineEdit* field : window->findChildren<QLineEdit*>()) {
            if (!field->isVisibleTo(window.get()) || field->placeholderText().isEmpty()) continue;
            ++fields;
            const int needed = field->fontMetrics().horizontalAdvance(field->placeholderText());
            // The text's room is the field less its text margins and the frame's two pixels each side.
            EXPECT_GE(field->contentsRect().width() - 4, needed)
                << sectionTitle(section).toStdString() << ": \"" << field->placeholderText().toStdString() << "\" in "
                << field->width() << " px";
        }
    }
    EXPECT_GT(fields, 0);
}

}  // namespace
