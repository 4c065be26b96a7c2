// The attachment strip and its tiles.
#include "activity/messages/list/attachment_strip.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

// Draws a group of attachments as a scrolling row of thumbnail tiles and ties each thumbnail's
// loading to whether its tile can be seen. Showing, moving, scrolling and resizing lead to one
// deferred check, which loads or cancels through the media model. Changes in that model come back
// through the strip, which has its tiles render again; they read the state afresh when they paint.
constexpr int kAttachmentTileWidth = 148;
constexpr int kAttachmentTileHeight = 104;
constexpr double kAttachmentTileRadius = 10;

std::optional<AttachmentThumbnail> attachmentStripThumbnail(ControllerModel& model, const QString& id) {
    const auto& states = model.media().mediaPreviewStates.get();
    const auto found = states.find(id);
    if (found == states.end()) return std::nullopt;
    switch (found->kind) {
    case RecentMediaPreviewState::Kind::loading: return AttachmentThumbnail::loading;
    case RecentMediaPreviewState::Kind::ready: return AttachmentThumbnail::ready;
    case RecentMediaPreviewState::Kind::unavailable: return AttachmentThumbnail::unavailable;
    }
    // Reached only by a kind outside the cases above; it counts as no state.
    return std::nullopt;
}

QImage attachmentStripImage(ControllerModel& model, const QString& id) {
    const auto& states = model.media().mediaPreviewStates.get();
    const auto found = states.find(id);
    return found == states.end() ? QImage() : found->image;
}

// The image scaled to cover the rectangle with its proportions kept; the rest is cut off.
QRectF attachmentStripFillRect(const QSizeF& image, const QRectF& bounds) {
    // An empty size would divide by zero below; this also covers a null image, for which nothing
    // is drawn.
    if (image.isEmpty()) return bounds;
    // The larger ratio covers both sides. A 640 by 480 image in a 147 by 103 face scales by about
    // 0.23 to 147 by 110.25, and the clip cuts about 3.6 off the top and the bottom.
    const double scale = std::max(bounds.width() / image.width(), bounds.height() / image.height());
    const QSizeF size = image * scale;
    return QRectF(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

}  // namespace

AttachmentTile::AttachmentTile(ControllerModel& model, GlassesAttachmentRef attachment, QWidget* parent)
    : KivAbstractButton(parent), model_(&model), attachment_(std::move(attachment)) {
    setObjectName(QStringLiteral("attachmentTile-") + attachment_.id);
    setFixedSize(kAttachmentTileWidth, kAttachmentTileHeight);
    setCursor(Qt::PointingHandCursor);
    spinner_ = activityBusyBar(44, 4, this);
    // The bar lies over the middle of the tile; without this it would take the clicks meant for
    // the button.
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->move((kAttachmentTileWidth - spinner_->width()) / 2, (kAttachmentTileHeight - spinner_->height()) / 2);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (model_) model_->media().openMediaPreview(attachment_);
    });
    render();
}

// The hide that the base destructor may cause no longer reaches this class's hideEvent, so a
// running load has to be cancelled here. The model pointer is a QPointer and reads null once the
// model is gone.
AttachmentTile::~AttachmentTile() {
    // A tile taken down while in view leaves the view with it.
    if (inView_ && model_) model_->media().cancelThumbnail(attachment_);
}

AttachmentTileLook AttachmentTile::look() const {
    // Without a model the default look applies: progress face, enabled, no badge.
    if (!model_) return {};
    return attachmentTileLook(attachment_, attachmentStripThumbnail(*model_, attachment_.id),
                              model_->media().previewingMediaID.get());
}

void AttachmentTile::render() {
    const AttachmentTileLook shown = look();
    setEnabled(shown.enabled);
    // The progress face stands for a loading thumbnail as well as one not asked for yet; a veiled
    // tile spins over whatever face it has.
    spinner_->setVisible(shown.face == AttachmentTileFace::progress || shown.veiled);
    update();
}

void AttachmentTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const AttachmentTileLook shown = look();
    // The half-point inset puts the 1-point border, which is centred on its path, wholly inside
    // the widget.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(face, kAttachmentTileRadius, kAttachmentTileRadius);
    painter.fillPath(outline, KivPalette::card.resolved(this));
    painter.save();
    // Keeps image, badge and veil within the rounded corners. It is lifted again before the border
    // and the focus ring, or the border would lose its outer half.
    painter.setClipPath(outline);
    if (shown.face == AttachmentTileFace::image && model_) {
        const QImage image = attachmentStripImage(*model_, attachment_.id);
        painter.drawImage(attachmentStripFillRect(image.size(), face), image);
    } else if (shown.face == AttachmentTileFace::unavailable) {
        const QRectF glyph(face.center() - QPointF(12, 12), QSizeF(24, 24));
        IconRegistry::image(shown.unavailableSymbol).paint(painter, glyph, kivSecondaryTextColor(this));
    }
    if (shown.playSymbol) {
        const QRectF play(face.center() - QPointF(15, 15), QSizeF(30, 30));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 84));
        painter.drawEllipse(play.adjusted(-1.5, -1.5, 1.5, 1.5));
        IconRegistry::image(QStringLiteral("play.circle.fill")).paint(painter, play, QColor(255, 255, 255, 237));
    }
    if (shown.badge) {
        const QFont font = KivType::mono(9, KivType::Weight::semibold);
        const QFontMetricsF metrics(font);
        // The extra 10 and 4 leave 5 points at either end of the text and 2 above and below it.
        const QSizeF capsule(metrics.horizontalAdvance(*shown.badge) + 10, metrics.height() + 4);
        const QRectF badge(face.right() - 6 - capsule.width(), face.bottom() - 6 - capsule.height(), capsule.width(),
                           capsule.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 158));
        painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, *shown.badge);
    }
    // Drawn after face, play symbol and badge so that it dims them all.
    if (shown.veiled) painter.fillRect(face, QColor(0, 0, 0, 41));
    painter.restore();
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    if (hasFocus()) kivPaintFocusRing(painter, QRectF(rect()), kAttachmentTileRadius, this);
}

void AttachmentTile::showEvent(QShowEvent* event) {
    KivAbstractButton::showEvent(event);
    // Done on show rather than in the constructor, because the row is put into its scroll area
    // only after the tiles are made.
    followScrollAreas();
    scheduleCheck();
}

void AttachmentTile::hideEvent(QHideEvent* event) {
    QAbstractButton::hideEvent(event);
    // Checked at once: when the tile or a widget around it is hidden, isVisible() is already false
    // here, so the load is cancelled without waiting for the event loop.
    checkVisibility();
}

void AttachmentTile::moveEvent(QMoveEvent* event) {
    QAbstractButton::moveEvent(event);
    scheduleCheck();
}

bool AttachmentTile::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide)
        scheduleCheck();
    // The watched events are only observed and go on to their widget.
    return QAbstractButton::eventFilter(watched, event);
}

// Gathers a burst of scroll, move and resize signals into one check on the next turn of the event
// loop, when the geometry has had a chance to settle. The timer is bound to the tile, so it does
// not fire after the tile is destroyed.
void AttachmentTile::scheduleCheck() {
    if (checkScheduled_) return;
    checkScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        checkScheduled_ = false;
        checkVisibility();
    });
}

void AttachmentTile::followScrollAreas() {
    // Show events repeat, and connecting again each time would multiply the calls.
    if (following_) return;
    following_ = true;
    // Scrolling moves the content under a viewport, not the tile inside it, so the tile listens to
    // the scroll bars and viewport sizes of every scroll area it sits in.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(ancestor);
        if (!area) continue;
        connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, &AttachmentTile::scheduleCheck);
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &AttachmentTile::scheduleCheck);
        area->viewport()->installEventFilter(this);
    }
    // The window's own resize, show and hide also change what can be seen.
    if (QWidget* top = window(); top != this) top->installEventFilter(this);
}

// Walks outwards, moving the rectangle into each parent's coordinates and cutting it to that
// parent. In a viewport 400 wide, the fourth tile starts at 3 × 158 = 474 and is cut to nothing;
// scrolled by 158 it starts at 316 and counts as in view. A single visible pixel is enough.
bool AttachmentTile::shownInViewports() const {
    if (!isVisible()) return false;
    // The tile's rectangle, clipped by every widget around it up to the window.
    QRect visible = rect();
    const QWidget* child = this;
    for (const QWidget* ancestor = parentWidget(); ancestor && !visible.isEmpty();
         child = ancestor, ancestor = ancestor->parentWidget()) {
        visible.translate(child->pos());
        visible &= ancestor->rect();
        // A window's position is relative to the screen or to another window, so the walk must not
        // go past it.
        if (ancestor->isWindow()) break;
    }
    return !visible.isEmpty();
}

void AttachmentTile::checkVisibility() {
    const bool shown = shownInViewports();
    // Only a change of state acts, so repeated checks neither load twice nor cancel something not
    // asked for.
    if (shown == inView_ || !model_) return;
    inView_ = shown;
    if (shown) model_->media().loadThumbnail(attachment_);
    else model_->media().cancelThumbnail(attachment_);
}

AttachmentStrip::AttachmentStrip(ControllerModel& model, const QList<GlassesAttachmentRef>& attachments,
                                 const QString& fallback, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("attachmentStrip"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    // An empty group takes no room at all.
    if (attachments.isEmpty()) {
        // The early return leaves the heading null and the tile list empty, which heading() and
        // tiles() allow for.
        setFixedHeight(0);
        hide();
        return;
    }
    auto* heading = new SessionsText(attachmentStripHeading(attachments, fallback),
                                     KivType::mono(9.5, KivType::Weight::semibold), sessionsSecondaryColor(), this);
    heading->setLetterSpacing(1.1);
    heading->setObjectName(QStringLiteral("attachmentStripHeading"));
    heading_ = heading;
    column->addWidget(heading);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The hidden bars still hold the scroll position, and the tiles listen to their value changes.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(false);
    scroll->setFixedHeight(kAttachmentTileHeight);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it and
    // the tiles.
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* tiles = new QHBoxLayout(row);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(10);
    for (const GlassesAttachmentRef& attachment : attachments) {
        auto* tile = new AttachmentTile(model, attachment, row);
        tiles->addWidget(tile, 0, Qt::AlignVCenter);
        tiles_ << tile;
    }
    // The scroll area does not resize its widget here, so the row must take its full width before
    // it is handed over.
    row->adjustSize();
    scroll->setWidget(row);
    column->addWidget(scroll);
    new ModelFollower(this, {&model.media()}, [this] {
        // Every tile is rendered, not just the one concerned, because opening one preview disables
        // them all.
        for (AttachmentTile* tile : tiles_) tile->render();
    });
}

QString AttachmentStrip::heading() const { return heading_ ? heading_->fullText() : QString(); }
