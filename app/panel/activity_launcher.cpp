// The launcher's header, its chips and their drawing.
#include "panel/activity_launcher.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "controller/controller_model.h"
#include "design/layout/kiv_chip_flow_layout.h"
#include "design/layout/kiv_place.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_type.h"
#include "models/status/server_state_words.h"
#include "controller/core/model_follower.h"
#include "panel/widgets/panel_widgets.h"

namespace {

constexpr double chipFontSize = 9.5;
constexpr double badgeFontSize = 8.5;
constexpr double chipHorizontalPadding = 7;
constexpr double chipVerticalPadding = 5;
constexpr double chipItemSpacing = 4;
constexpr double badgeHorizontalPadding = 4;
constexpr double badgeVerticalPadding = 1;
constexpr double dotSide = 5;
constexpr double chipFillOpacity = 0.10;
constexpr double badgeFillOpacity = 0.22;
constexpr int blockSpacing = 7;

const QString headerHelp = QStringLiteral(
    "Open Messages, Speakers, Meetings, Memories, Threads, Sessions, and Tasks in a separate window");

QColor tintColor(ActivitySection section, double opacity = 1) {
    const ActivityTint tint = sectionTint(section);
    return QColor::fromRgbF(float(tint.red), float(tint.green), float(tint.blue), float(opacity));
}

QFont chipFont() { return KivType::body(chipFontSize, KivType::Weight::medium); }

QFont badgeFont() {
    QFont font = KivType::body(badgeFontSize, KivType::Weight::bold);
    return font;
}

// The header: title and subtitle on the left, "Open" with its symbol on the right; the whole row
// is the button.
class LauncherHeader : public PanelRowButton {
public:
    LauncherHeader() {
        setToolTip(headerHelp);
        // What the row shows, read as one: its title and its "Open".
        setAccessibleName(QStringLiteral("Open Activity"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new PanelLabel(QStringLiteral("Activity"), KivType::display(13, KivType::Weight::semibold),
                                        PanelTone::primary));
        texts->addWidget(new PanelLabel(QStringLiteral("Browse without losing your place"), KivType::body(10.5),
                                        PanelTone::secondary));
        layout->addLayout(texts);
        layout->addStretch(1);
        auto* open = new QHBoxLayout;
        open->setSpacing(4);
        open->addWidget(panelSymbol(QStringLiteral("arrow.up.forward.app"), PanelTone::primary, 11));
        open->addWidget(new PanelLabel(QStringLiteral("Open"), KivType::body(10.5, KivType::Weight::medium),
                                       PanelTone::primary));
        layout->addLayout(open);
        layout->setAlignment(open, Qt::AlignTop);
        finishContent();
    }
};

}  // namespace

ActivityChip::ActivityChip(ActivitySection section, ActivityChipMark mark, QWidget* parent)
    : KivAbstractButton(parent), section_(section) {
    setCursor(Qt::PointingHandCursor);
    setText(sectionTitle(section));
    setToolTip(QStringLiteral("Open ") + sectionTitle(section));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMark(std::move(mark));
}

void ActivityChip::setMark(ActivityChipMark mark) {
    mark_ = std::move(mark);
    // What the mark shows is in the name a screen reader says at every focus ("Open Tasks, 3 need
    // you"), since a description is read only on request; the description says it whole.
    QString name = QStringLiteral("Open ") + sectionTitle(section_);
    if (mark_.badgeAccessible) {
        name += QStringLiteral(", ") + *mark_.badgeAccessible;
        setAccessibleDescription(*mark_.badgeAccessible);
    } else if (mark_.dot) {
        name += QStringLiteral(", new");
        setAccessibleDescription(QStringLiteral("New since you last opened it"));
    } else {
        setAccessibleDescription(QString());
    }
    setAccessibleName(name);
    updateGeometry();
    update();
}

double ActivityChip::badgeWidth() const {
    if (mark_.badge) return QFontMetricsF(badgeFont()).horizontalAdvance(*mark_.badge) + 2 * badgeHorizontalPadding;
    return mark_.dot ? dotSide : 0;
}

QSize ActivityChip::sizeHint() const {
    const QFontMetricsF metrics(chipFont());
    const double iconSide = metrics.height();
    double width = chipHorizontalPadding * 2 + iconSide + chipItemSpacing + metrics.horizontalAdvance(text());
    if (const double badge = badgeWidth(); badge > 0) width += chipItemSpacing + badge;
    return {int(std::ceil(width)), int(std::ceil(metrics.height() + 2 * chipVerticalPadding))};
}

void ActivityChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const double radius = bounds.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(tintColor(section_, isDown() ? chipFillOpacity * 2 : chipFillOpacity));
    painter.drawRoundedRect(bounds, radius, radius);

    const QFontMetricsF metrics(chipFont());
    const double iconSide = metrics.height();
    double x = chipHorizontalPadding;
    const double centreY = bounds.center().y();
    IconRegistry::image(sectionIcon(section_))
        .paint(painter, QRectF(x, centreY - iconSide / 2, iconSide, iconSide), tintColor(section_));
    x += iconSide + chipItemSpacing;
    painter.setFont(chipFont());
    painter.setPen(tintColor(section_));
    const double textWidth = metrics.horizontalAdvance(text());
    painter.drawText(QRectF(x, 0, textWidth + 1, bounds.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    x += textWidth + chipItemSpacing;
    if (mark_.badge) {
        const QFontMetricsF badgeMetrics(badgeFont());
        const QRectF badge(x, centreY - badgeMetrics.height() / 2 - badgeVerticalPadding, badgeWidth(),
                           badgeMetrics.height() + 2 * badgeVerticalPadding);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tintColor(section_, badgeFillOpacity));
        painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter.setFont(badgeFont());
        painter.setPen(tintColor(section_));
        painter.drawText(badge, Qt::AlignCenter, *mark_.badge);
    } else if (mark_.dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tintColor(section_));
        painter.drawEllipse(QRectF(x, centreY - dotSide / 2, dotSide, dotSide));
    }
    if (hasFocus()) kivPaintFocusRing(painter, bounds, radius, this);
}

ActivityLauncher::ActivityLauncher(ControllerModel& model, OpenActivity openActivity, QWidget* parent)
    : KivCard(spacing, parent), model_(model), openActivity_(std::move(openActivity)), header_(new LauncherHeader) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(header_, &QAbstractButton::clicked, this, [this] { openActivity_(std::nullopt); });
    column()->addWidget(header_);
    // The marks load again at every status pass while the panel shows and once a minute
    // otherwise, mostly unchanged: the block is built once, and a change of what it shows changes
    // its chips' marks and its texts in place, so that a chip being pressed, or holding the
    // keyboard, stays.
    // The warning says the server's state as the bar does; it changes with the status too.
    new ModelFollower(this, {&model.activitySignals(), &model.core()}, [this] { return blockFacts(); },
                      [this] { refresh(blockFacts()); });
}

ActivityLauncher::BlockFacts ActivityLauncher::blockFacts() const {
    const ActivitySignalsState& marks = model_.activitySignals();
    BlockFacts facts;
    for (const ActivitySection section : allActivitySections) {
        // A number hides the dot, so a chip never shows both.
        const std::optional<qint64> number = marks.activityNumber(section);
        facts.chips.append({section, activityChipMark(number, !number && marks.activityDot(section))});
    }
    if (marks.activitySignals.get()) facts.legend = marks.activitySignals->value().legend();
    facts.warning = marksWarning();
    return facts;
}

std::optional<QString> ActivityLauncher::marksWarning() const {
    const std::optional<QString> failure = model_.activitySignals().activitySignalsError.get();
    if (!failure) return std::nullopt;
    return QStringLiteral("Marks unavailable: ") + server_state_words::failureLine(model_.core().status.get(), *failure);
}

QList<ActivityChip*> ActivityLauncher::chips() const {
    return block_ ? block_->findChildren<ActivityChip*>() : QList<ActivityChip*>{};
}

void ActivityLauncher::refresh(const BlockFacts& facts) {
    if (!block_) {
        block_ = chipBlock(facts);
        column()->addWidget(block_);
        shown_ = facts;
        return;
    }
    // Each chip changes its mark where it stands, so that the one holding the keyboard keeps it.
    const QList<ActivityChip*> shownChips = chips();
    for (qsizetype index = 0; index < facts.chips.size() && index < shownChips.size(); ++index)
        if (shownChips.at(index)->mark() != facts.chips.at(index).second)
            shownChips.at(index)->setMark(facts.chips.at(index).second);
    // The legend and the warning take no keyboard: they are drawn again when they change.
    if (facts.legend != shown_.legend || facts.warning != shown_.warning) {
        QWidget* notes = notesBlock(facts);
        delete block_->layout()->replaceWidget(notes_, notes);
        notes_->hide();
        notes_->deleteLater();
        notes_ = notes;
        KivPlace::settle(notes_);
    }
    shown_ = facts;
}

QWidget* ActivityLauncher::chipBlock(const BlockFacts& facts) {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(blockSpacing);
    auto* chips = new QWidget;
    auto* flow = new ChipFlowLayout(chips, blockSpacing);
    for (const auto& [section, mark] : facts.chips) {
        auto* chip = new ActivityChip(section, mark);
        connect(chip, &QAbstractButton::clicked, this, [this, chip] { openActivity_(chip->section()); });
        flow->addWidget(chip);
    }
    layout->addWidget(chips);
    notes_ = notesBlock(facts);
    layout->addWidget(notes_);
    return block;
}

QWidget* ActivityLauncher::notesBlock(const BlockFacts& facts) {
    auto* notes = new QWidget;
    auto* layout = new QVBoxLayout(notes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(blockSpacing);
    if (!facts.legend.isEmpty())
        layout->addWidget(new PanelLabel(facts.legend, KivType::body(chipFontSize), PanelTone::tertiary));
    if (facts.warning) {
        auto* warning = new PanelLabel(*facts.warning, KivType::body(chipFontSize), PanelTone::amber);
        warning->setMaxLines(2);
        layout->addWidget(warning);
    }
    // An empty block takes no room, as no note did before.
    if (layout->count() == 0) notes->hide();
    return notes;
}
