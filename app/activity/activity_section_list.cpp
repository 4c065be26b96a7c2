// Section list frames and detail heads.
#include "activity/activity_section_list.h"
#include "design/kiv_block_swap.h"

#include <QScrollArea>
#include <QVBoxLayout>

ActivitySectionListFrame::ActivitySectionListFrame(std::optional<ActivitySectionHeaderArguments> header, QWidget* body,
                                                   QWidget* overlay, QWidget* parent)
    : QWidget(parent), column_(new QVBoxLayout(this)), body_(body), overlay_(overlay) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    if (header) {
        header_ = new ActivitySectionHeader(std::move(*header), this);
        column_->addWidget(header_);
    }
    if (body_) {
        body_->setParent(this);
        column_->addWidget(body_, 1);
    } else {
        column_->addStretch(1);
    }
    if (overlay_) {
        overlay_->setParent(this);
        overlay_->raise();
    }
}

void ActivitySectionListFrame::setHeader(ActivitySectionHeaderArguments header) {
    auto* replacement = new ActivitySectionHeader(std::move(header), this);
    kivSwapBlock(column_, header_, replacement, 0);
    header_ = replacement;
    if (overlay_) overlay_->raise();
}

QString activitySectionHeaderKey(const ActivitySectionHeaderArguments& header, const QString& accessoryKey) {
    QStringList key{header.title,
                    header.detail,
                    header.refreshTitle,
                    kivDrawnPart(header.refreshDisabled),
                    kivDrawnPart(header.refreshProminent),
                    kivDrawnPart(header.secondaryTitle),
                    kivDrawnPart(header.secondaryDisabled),
                    kivDrawnPart(header.accessory != nullptr),
                    accessoryKey};
    for (const ActivityStatEntry& stat : header.stats) key << stat.value << stat.label;
    return kivDrawnKey(key);
}

void ActivityFollowedHeader::update(QWidget* view, ActivitySectionHeaderArguments header, const QString& accessoryKey) {
    auto* frame = qobject_cast<ActivitySectionListFrame*>(view->parentWidget());
    if (!shown_.changed(activitySectionHeaderKey(header, accessoryKey)) || !frame) {
        // No header takes it over.
        delete header.accessory;
        return;
    }
    frame->setHeader(std::move(header));
}

void ActivitySectionListFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (overlay_) overlay_->setGeometry(rect());
}

namespace {

QScrollArea* scrolled(QWidget* pane, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(pane);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QWidget* stacked(QWidget* pane, const QMargins& margins, int spacing, Qt::Alignment alignment, QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    column->addWidget(pane, 1, alignment);
    return frame;
}

}  // namespace

QWidget* activityDetailHead(ActivityContentKind kind, QWidget* pane, QWidget* parent) {
    switch (kind) {
    case ActivityContentKind::mediaDetail:
        // The fitted image takes all the room the margins leave.
        return stacked(pane, QMargins(24, 24, 24, 24), 12, Qt::Alignment(), parent);
    case ActivityContentKind::messageDetail:
    case ActivityContentKind::voiceDetail:
        return scrolled(pane, parent);
    case ActivityContentKind::archiveDayDetail:
        return stacked(pane, QMargins(), 0, Qt::Alignment(), parent);
    default:
        pane->setParent(parent);
        return pane;
    }
}
