/*
 * Shows one row per sprite pose and lets the user pick its art and frame count. The rows are not
 * updated in place: refresh() compares a snapshot of the art, the state map and the fold with the
 * last one drawn and, on a difference, builds the whole column again. The controls in a row call
 * the model's art operations, and what they change comes back through the model follower to the
 * same refresh(). The fold is local to the widget and takes part in the snapshot like the rest.
 */
#include "panel/pet/pet_pose_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "panel/widgets/column_widgets.h"
#include "panel/pet/pet_card_parts.h"
#include "panel/widgets/panel_widgets.h"
#include "pet_sprites/pet_character_files.h"
#include "pet_sprites/pet_sprite_strip.h"

namespace {

constexpr int petPoseSpacing = 6;
constexpr int petPoseRowSpacing = 8;
constexpr double petPoseThumbCorner = 5;

// The first frame of a pose's own art, fitted into the square; an outlined square without art.
class PetPoseThumb : public QWidget {
public:
    explicit PetPoseThumb(std::optional<QImage> preview) : preview_(std::move(preview)) {
        setFixedSize(PetSpriteStateControls::thumbSide, PetSpriteStateControls::thumbSide);
        setObjectName(preview_ ? QStringLiteral("poseThumb") : QStringLiteral("posePlaceholder"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (preview_ && !preview_->isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Scales to the largest size that fits with the proportions kept, then centres it. A
            // 56 by 28 frame becomes 28 by 14 and is drawn 7 points down.
            const QSizeF fitted = QSizeF(preview_->size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
            painter.drawImage(QRectF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2,
                                     fitted.width(), fitted.height()),
                              *preview_);
            return;
        }
        painter.setPen(QPen(KivPalette::line.resolved(this), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-point inset puts the middle of the 1-point line inside the widget; on the bare
        // rectangle half of its width would be cut off at the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), petPoseThumbCorner,
                                petPoseThumbCorner);
    }

private:
    std::optional<QImage> preview_;
};

QString petDefaultCharacterLine() {
    return PetSpriteStore::defaultCharacterName() +
           QStringLiteral(" ships as the default. Its multi-session poses escalate from patrol to a five-figure "
                          "swarm. It wields its blade on running, success, error, and attention.");
}

}  // namespace

PetSpriteStateControls::PetSpriteStateControls(ControllerModel& model, QWidget* parent)
    : QWidget(parent), model_(model), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(petPoseSpacing);
    new ModelFollower(this, {&model.pet()}, [this] { refresh(); });
    refresh();
}

// The fold is part of the snapshot, so a new value makes refresh() rebuild the rows, while setting
// the same value again changes nothing by itself.
void PetSpriteStateControls::setMoreStatesExpanded(bool expanded) {
    moreExpanded_ = expanded;
    refresh();
}

QList<PetSpritePose> PetSpriteStateControls::shownPoses() const {
    QList<PetSpritePose> poses = PetSpritePoses::liveCases();
    if (moreExpanded_) poses += PetSpritePoses::catalogCases();
    return poses;
}

PetSpriteStateControls::Inputs PetSpriteStateControls::currentInputs() const {
    QList<qint64> previews;
    // Walks all poses whether or not their rows are unfolded, so a pose keeps the same position in
    // the list and two snapshots can be compared entry by entry.
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        const std::optional<QImage> preview = model_.pet().petSpriteKit->preview(pose);
        // The key stands for the image, so no pixels are compared, and 0 marks a pose without art.
        // This relies on preview() handing out the same shared image while the art is unchanged: a
        // freshly decoded copy has another key and would count as a change.
        previews.append(preview ? preview->cacheKey() : 0);
    }
    return {previews, model_.pet().petStateMap, moreExpanded_};
}

void PetSpriteStateControls::refresh() {
    const Inputs inputs = currentInputs();
    if (drawn_ == inputs) return;
    drawn_ = inputs;
    QList<ColumnWidget> widgets;
    // Wrapped onto as many lines as it needs, never cut.
    auto* line = new QLabel(petDefaultCharacterLine());
    line->setFont(panel_type::caption2());
    line->setForegroundRole(QPalette::PlaceholderText);
    line->setWordWrap(true);
    widgets.append({line});
    for (PetSpritePose pose : PetSpritePoses::liveCases()) widgets.append({poseRow(pose)});

    auto* more = new KivButton(QStringLiteral("More states"), KivTextButtonStyle{});
    more->setFont(panel_type::caption());
    more->setSymbol(moreExpanded_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    // The rebuild this starts replaces the button that was clicked, which is why its arrow can be
    // chosen once when it is made. Nothing after the call may rely on the old button.
    connect(more, &QAbstractButton::clicked, this, [this] { setMoreStatesExpanded(!moreExpanded_); });
    widgets.append({more, Qt::AlignLeft});
    if (moreExpanded_)
        for (PetSpritePose pose : PetSpritePoses::catalogCases()) widgets.append({poseRow(pose)});
    replaceColumnWidgets(column_, widgets);
}

// Builds a complete new row from the model's present art; refresh() makes the rows again when that
// art changes, so nothing here has to be kept for later.
QWidget* PetSpriteStateControls::poseRow(PetSpritePose pose) {
    PetState& pet = model_.pet();
    const std::optional<QImage> preview = pet.petSpriteKit->preview(pose);

    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("pose-") + PetSpritePoses::rawValue(pose));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(petPoseRowSpacing);
    layout->addWidget(new PetPoseThumb(preview), 0, Qt::AlignVCenter);

    auto* texts = new QWidget;
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(1);
    textColumn->addWidget(new PanelLabel(PetSpritePoses::title(pose), panel_type::caption(), PanelTone::primary));
    auto* detail = new PanelLabel(PetSpritePoses::detail(pose), panel_type::caption2(), PanelTone::secondary);
    detail->setMaxLines(1);
    textColumn->addWidget(detail);
    // The texts take all the spare width, which keeps the controls of every row lined up at the
    // right edge.
    layout->addWidget(texts, 1, Qt::AlignVCenter);

    // A pose without art of its own has no frames to count, so its row goes straight from the
    // texts to the button.
    if (preview) {
        auto* stepper = new PetStepper(PetSpriteStrip::minFrames, PetSpriteStrip::maxFrames, true);
        stepper->setObjectName(QStringLiteral("frameStepper"));
        // Set before the signal is connected, so filling in the present count cannot be taken for
        // a request to change it.
        stepper->setValue(pet.art.petSpriteFrameCount(pose));
        stepper->setFixedWidth(stepperWidth);
        // The count is written to the model and not kept here. The state map belongs to the
        // snapshot, so a changed count brings new rows that show it.
        connect(stepper, &PetStepper::stepped, this, [&pet, pose](int frames) { pet.art.setPetSpriteFrames(pose, frames); });
        layout->addWidget(stepper, 0, Qt::AlignVCenter);
    }
    KivButton* choose = panelButton(QStringLiteral("Choose"), StatusControlSize::small);
    // Read by the state it chooses for, as the file dialog it opens is titled: ten rows of "Choose"
    // would not say which.
    choose->setAccessibleName(QStringLiteral("Choose ") + PetSpritePoses::title(pose) + QStringLiteral(" sprite"));
    connect(choose, &QAbstractButton::clicked, this, [&pet, pose] { pet.art.choosePetSprite(pose); });
    layout->addWidget(choose, 0, Qt::AlignVCenter);
    return row;
}
