#pragma once
// A section's picker of its views: a choice of several (design/buttons/kiv_choice_group.h), one
// button per view, named "<prefix><raw value>", the chosen view drawn as the primary button and
// the others quiet.

#include <QList>
#include <algorithm>
#include <functional>

#include "activity/activity_tabs.h"
#include "design/buttons/kiv_button.h"
#include "design/buttons/kiv_choice_group.h"

template <typename Tab>
class ActivityTabPicker {
public:
    ActivityTabPicker(const QString& accessibleName, const QString& objectPrefix, QWidget* parent,
                      std::function<void(Tab)> choose)
        : group_(new KivChoiceGroup(accessibleName, 2, parent)) {
        for (Tab tab : allTabCases<Tab>()) {
            auto* segment = new KivButton(tabTitle(tab), KivQuietButtonStyle{});
            segment->setObjectName(objectPrefix + tabRawValue(tab));
            group_->addChoice(segment);
            buttons_ << segment;
        }
        QObject::connect(group_, &KivChoiceGroup::picked, group_,
                         [choose](int index) { choose(allTabCases<Tab>().at(std::size_t(index))); });
    }

    QWidget* widget() const { return group_; }
    KivButton* button(Tab tab) const { return buttons_.value(qsizetype(tab)); }

    void showChosen(Tab chosen) const {
        const auto tabs = allTabCases<Tab>();
        group_->setChosen(int(std::find(tabs.begin(), tabs.end(), chosen) - tabs.begin()));
    }

private:
    KivChoiceGroup* group_;
    QList<KivButton*> buttons_;
};
