#pragma once
// The row of the seven section tabs below the navigation bar. A tab chooses its section; the gold
// underline marks the open section and slides to a newly chosen one unless reduce motion is on.
// No tab is selected on the home page.

#include <QList>
#include <QWidget>
#include <optional>

#include "design/buttons/kiv_abstract_button.h"
#include "models/status/activity_section.h"

class QVariantAnimation;

class ActivityRailTab : public KivAbstractButton {
    Q_OBJECT
public:
    ActivityRailTab(ActivitySection section, QWidget* parent = nullptr);
    ActivitySection section() const { return section_; }
    void setSelectedTab(bool selected);
    bool isSelectedTab() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ActivitySection section_;
    bool selected_ = false;
};

class ActivityRail : public QWidget {
    Q_OBJECT
public:
    static constexpr double underlineHeight = 2.5;

    explicit ActivityRail(QWidget* parent = nullptr);

    // Marks the section's tab; the underline glides there when `animated`, else jumps.
    void setSelected(std::optional<ActivitySection> section, bool animated);
    ActivityRailTab* tab(ActivitySection section) const { return tabs_.at(static_cast<qsizetype>(section)); }
    // Its tabs from left to right: the window's own list of sections.
    const QList<ActivityRailTab*>& tabs() const { return tabs_; }
    // The underline's place in the rail; absent while no tab is selected.
    std::optional<QRectF> underline() const;
    bool underlineMoving() const;

signals:
    void chosen(ActivitySection section);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF underlineUnder(ActivitySection section) const;

    QList<ActivityRailTab*> tabs_;
    std::optional<ActivitySection> selected_;
    QRectF underlineFrom_;
    QRectF underlineShown_;
    QVariantAnimation* slide_;
};
