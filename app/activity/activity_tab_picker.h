#pragma once
// A section's segmented tab picker: one checkable button per tab, named "<prefix><raw value>", the
// chosen tab drawn as the primary button and the others quiet.

#include <QHBoxLayout>
#include <QList>
#include <QWidget>
#include <functional>

#include "activity/activity_tabs.h"
#include "design/buttons/kiv_button.h"

template <typename Tab>
class ActivityTabPicker {
public:
    ActivityTabPicker(const QString& accessibleName, const QString& objectPrefix, QWidget* parent,
                      std::function<void(Tab)> choose)
        : widget_(new QWidget(parent)) {
        widget_->setAccessibleName(accessibleName);
        auto* segments = new QHBoxLayout(widget_);
        segments->setContentsMargins(0, 0, 0, 0);
        segments->setSpacing(2);
        for (Tab tab : allTabCases<Tab>()) {
            auto* segment = new KivButton(tabTitle(tab), KivQuietButtonStyle{}, widget_);
            segment->setCheckable(true);
            segment->setObjectName(objectPrefix + tabRawValue(tab));
            QObject::connect(segment, &KivButton::clicked, widget_, [choose, tab] { choose(tab); });
            segments->addWidget(segment);
            buttons_ << segment;
        }
    }

    QWidget* widget() const { return widget_; }
    KivButton* button(Tab tab) const { return buttons_.value(qsizetype(tab)); }

    void showChosen(Tab chosen) const {
        for (Tab tab : allTabCases<Tab>()) {
            KivButton* segment = button(tab);
            segment->setChecked(tab == chosen);
            segment->setButtonStyle(tab == chosen ? KivButtonStyle(KivPrimaryButtonStyle{})
                                                  : KivButtonStyle(KivQuietButtonStyle{}));
        }
    }

private:
    QWidget* widget_;
    QList<KivButton*> buttons_;
};
