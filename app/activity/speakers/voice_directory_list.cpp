/*
 * Shows the enrolled voices as a table and reports which one was opened. The owner passes a
 * complete Look to show(), which compares it with the last one and rebuilds just the notices,
 * model contents or no-match block that changed. The model answers roles from rules functions, and
 * the delegate paints from those roles without touching the record. Header and delegate share the
 * column widths and spacing of the rules header, so a change of layout has to reach both. The
 * empty directory is a separate widget made by a free function.
 */
#include "activity/speakers/voice_directory_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/buttons/kiv_abstract_button.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

using namespace voice_directory;

namespace {

QColor directorySpeakersTint(double opacity = 1) {
    const ActivityTint tint = sectionTint(ActivitySection::speakers);
    QColor color = QColor::fromRgbF(float(tint.red), float(tint.green), float(tint.blue));
    color.setAlphaF(float(opacity));
    return color;
}

// A pill: the text in the primary colour on a capsule of its tint; returns the width it took.
double directoryPaintPill(QPainter& painter, const QPointF& origin, double height, const QString& text,
                          const QColor& tint, const QColor& ink) {
    // The 12 added to the text width is 6 points of padding at each end. directoryPillWidth
    // repeats this font and sum, and both must change together, or the room reserved for pills no
    // longer fits what is drawn.
    const QFont font = KivType::mono(8, KivType::Weight::bold);
    const double width = QFontMetricsF(font).horizontalAdvance(text) + 12;
    // The capsule is 4 points taller than its font and centred in the given height: with a font
    // height of 10 and a height of 18, it is 14 high and starts 2 down.
    const QRectF box(origin.x(), origin.y() + (height - QFontMetricsF(font).height() - 4) / 2, width,
                     QFontMetricsF(font).height() + 4);
    QColor fill = tint;
    fill.setAlphaF(0.16f);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, fill);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
    return width;
}

// Measures a pill without painting it, because the name has to be shortened before the first
// pill's position is known.
double directoryPillWidth(const QString& text) {
    return QFontMetricsF(KivType::mono(8, KivType::Weight::bold)).horizontalAdvance(text) + 12;
}

QLabel* directoryHeaderLabel(const QString& text, Qt::Alignment alignment, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(KivType::mono(9, KivType::Weight::semibold));
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, KivPalette::muted.resolved(parent));
    label->setPalette(palette);
    return label;
}

}  // namespace

void VoiceDirectoryListModel::setVoices(QList<VoiceDirectoryPerson> voices, bool history) {
    // Both fields change inside the reset, so a view can't read new voices with the old history
    // flag. A reset also invalidates existing indexes and the view's current row, which is why
    // show() avoids needless calls.
    beginResetModel();
    voices_ = std::move(voices);
    history_ = history;
    endResetModel();
}

int VoiceDirectoryListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : int(voices_.size());
}

QVariant VoiceDirectoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= voices_.size()) return {};
    const VoiceDirectoryPerson& person = voices_.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return person.name;
    case Qt::AccessibleTextRole: return accessibilityLabel(person, history_);
    case Qt::AccessibleDescriptionRole: return QStringLiteral("Open voice history");
    case sourceLineRole: return sourceLine(person);
    case ownerRole: return person.isOwner;
    case attentionRole: return person.needsAttention();
    // Each figure travels as three strings: value, second line, and "1" when a second line exists.
    // The third tells an absent line from an empty one, and plain string lists fit in a QVariant
    // without registering a type. The paint method reads them by these positions.
    case cellsRole: {
        QVariantList cells;
        for (const Cell& cell : rowCells(person, history_))
            cells << QVariant(QStringList{cell.value, cell.sub.value_or(QString()), cell.sub ? QStringLiteral("1") : QString()});
        return cells;
    }
    default: return {};
    }
}

QSize VoiceDirectoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The height is the same for every row, which the list's uniform item sizes rely on.
    return {option.rect.width(), rowHeight};
}

// Works from both edges inward: the avatar fixes the left side, the figures are laid from the
// right, and the name block gets what remains. The figures must come first, since the name's width
// is computed from the total they add up in `fixed`.
void VoiceDirectoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const QWidget* view = option.widget;
    const QColor ink = kivPrimaryTextColor(view);
    const QColor muted = KivPalette::muted.resolved(view);
    // The view uses one painter for many rows, so pen, font and render hints are put back at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The last point of the height is kept for the divider. A QRectF's bottom is its top plus its
    // height, so the divider drawn at row.bottom() falls just below the hover fill.
    const QRectF row = QRectF(option.rect).adjusted(0, 0, 0, -1);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
        painter->fillRect(row, KivPalette::line.resolved(view, 0.35));

    // Avatar.
    const double centreY = row.center().y();
    const QRectF avatar(row.left(), centreY - avatarSize / 2.0, avatarSize, avatarSize);
    QPainterPath tile;
    tile.addRoundedRect(avatar, 9, 9);
    painter->fillPath(tile, directorySpeakersTint(0.12));
    const bool owner = index.data(VoiceDirectoryListModel::ownerRole).toBool();
    IconRegistry::image(owner ? QStringLiteral("person.crop.circle.badge.checkmark") : QStringLiteral("waveform"))
        .paint(*painter, QRectF(avatar.center() - QPointF(9, 9), QSizeF(18, 18)), directorySpeakersTint());

    // The five figures and the chevron from the trailing edge.
    const QVariantList cells = index.data(VoiceDirectoryListModel::cellsRole).toList();
    // The order must match rowCells and headerColumns: samples, confidence, meetings, segments,
    // last seen. The two counts share one width.
    const int widths[] = {samplesColumn, confidenceColumn, countColumn, countColumn, lastSeenColumn};
    double right = row.right() - chevronColumn;
    IconRegistry::image(QStringLiteral("chevron.right"))
        .paint(*painter, QRectF(right + 1, centreY - 5, 10, 10), muted);
    double fixed = chevronColumn;
    // Runs from the last column to the first, moving `right` leftward by a gap and a width each
    // time. `fixed` grows by the same amounts, so at the end it is the distance from the row's
    // right edge to the samples column.
    for (int column = 4; column >= 0; --column) {
        right -= columnSpacing;
        const QRectF cell(right - widths[column], row.top(), widths[column], row.height());
        right -= widths[column];
        fixed += columnSpacing + widths[column];
        // value() gives an empty variant for a missing cell, so a short list paints blanks where
        // an indexed access would fail.
        const QStringList parts = cells.value(column).toStringList();
        const QFont valueFont = KivType::mono(11.5, KivType::Weight::semibold);
        const QFont subFont = KivType::body(9);
        const bool hasSub = parts.value(2) == QLatin1String("1");
        const double valueHeight = QFontMetricsF(valueFont).height();
        // The 2 is the gap between the lines and is taken off again when the second line is drawn.
        // With heights of 14 and 11 the block is 14 + 13 = 27 high, starts 13.5 above the centre
        // and its second line begins 2.5 below it. Without a second line the value alone is
        // centred.
        const double subHeight = hasSub ? QFontMetricsF(subFont).height() + 2 : 0;
        double top = centreY - (valueHeight + subHeight) / 2;
        painter->setFont(valueFont);
        painter->setPen(ink);
        painter->drawText(QRectF(cell.left(), top, cell.width(), valueHeight), Qt::AlignRight | Qt::AlignVCenter,
                          QFontMetricsF(valueFont).elidedText(parts.value(0), Qt::ElideRight, cell.width()));
        if (hasSub) {
            painter->setFont(subFont);
            painter->setPen(muted);
            painter->drawText(QRectF(cell.left(), top + valueHeight + 2, cell.width(), subHeight - 2),
                              Qt::AlignRight | Qt::AlignVCenter,
                              QFontMetricsF(subFont).elidedText(parts.value(1), Qt::ElideRight, cell.width()));
        }
    }

    // Name with its pills over the source line; the pills keep their size, the name gives way.
    const double left = avatar.right() + columnSpacing;
    // The extra spacing keeps the name clear of the samples column. In a very narrow window the
    // difference turns negative, and the bound makes it an empty width.
    const double width = std::max(0.0, row.right() - fixed - columnSpacing - left);
    const QFont nameFont = KivType::body(12.5, KivType::Weight::semibold);
    const QFont sourceFont = KivType::body(10.5);
    const double nameHeight = QFontMetricsF(nameFont).height();
    const double sourceHeight = QFontMetricsF(sourceFont).height();
    const double top = centreY - (nameHeight + 3 + sourceHeight) / 2;
    // The two lists run in parallel: each pill's text is appended together with its tint, and the
    // drawing loop uses one index for both.
    QStringList pills;
    QList<QColor> tints;
    if (owner) pills << QStringLiteral("OWNER"), tints << KivPalette::green.resolved(view);
    if (index.data(VoiceDirectoryListModel::attentionRole).toBool())
        pills << QStringLiteral("REVIEW"), tints << KivPalette::amber.resolved(view);
    double pillsWidth = 0;
    // Each pill costs its own width plus a gap of 6: pills of 40 and 46 reserve 98 points, and the
    // name is elided to the width less 98.
    for (const QString& pill : pills) pillsWidth += 6 + directoryPillWidth(pill);
    const QString name = QFontMetricsF(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                            std::max(0.0, width - pillsWidth));
    painter->setFont(nameFont);
    painter->setPen(ink);
    painter->drawText(QRectF(left, top, width, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    // Pills follow the end of the elided name, not the end of the column, so a short name has them
    // close by.
    double x = left + QFontMetricsF(nameFont).horizontalAdvance(name);
    // The painted width comes back from the helper, and with the gap of 6 it moves x to the end of
    // this pill, where the next one starts.
    for (qsizetype pill = 0; pill < pills.size(); ++pill)
        x += 6 + directoryPaintPill(*painter, QPointF(x + 6, top), nameHeight, pills[pill], tints[pill], ink);
    painter->setFont(sourceFont);
    painter->setPen(muted);
    painter->drawText(QRectF(left, top + nameHeight + 3, width, sourceHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(sourceFont).elidedText(index.data(VoiceDirectoryListModel::sourceLineRole).toString(),
                                                           Qt::ElideRight, width));

    // The divider, inset past the avatar.
    painter->fillRect(QRectF(row.left() + 52, row.bottom(), std::max(0.0, row.width() - 52), 1),
                      KivPalette::line.resolved(view));
    // The row the keyboard stands on, while the list has the focus.
    if (option.state & QStyle::State_HasFocus) kivPaintFocusRing(*painter, row, 0, view);
    painter->restore();
}

// Builds the fixed frame: notices on top, then the table with header and list. No voices are shown
// until the first show(). Either callback may be empty; it is tested before use.
VoiceDirectoryList::VoiceDirectoryList(std::function<void(const QString&)> onOpen, std::function<void()> onClearSearch,
                                       QWidget* parent)
    : QWidget(parent), onOpen_(std::move(onOpen)), onClearSearch_(std::move(onClearSearch)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    notices_ = new QVBoxLayout;
    notices_->setSpacing(0);
    column->addLayout(notices_);

    // The table: at most 980 points wide, centred, 22 points from the sides and the bottom.
    auto* centring = new QHBoxLayout;
    centring->setContentsMargins(22, 0, 22, 22);
    auto* tableFrame = new QWidget(this);
    tableFrame->setMaximumWidth(980);
    table_ = new QVBoxLayout(tableFrame);
    table_->setContentsMargins(0, 0, 0, 0);
    table_->setSpacing(0);
    header_ = buildHeader();
    table_->addWidget(header_);
    model_ = new VoiceDirectoryListModel(this);
    list_ = new QListView(tableFrame);
    list_->setObjectName(QStringLiteral("voiceDirectoryRows"));
    list_->setAccessibleName(QStringLiteral("Enrolled voices"));
    list_->setModel(model_);
    // setItemDelegate doesn't take ownership, so the delegate is given the list as its parent and
    // is destroyed with it.
    list_->setItemDelegate(new VoiceDirectoryRowDelegate(list_));
    // Lets the view measure one row and reuse the size, which keeps layout cheap for a long
    // directory. It holds only while sizeHint gives one height for all rows.
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setMouseTracking(true);
    // Neither the viewport nor the list fills its background, so with the clear base below, the
    // window shows through between the painted parts.
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    // Only the base is cleared: the text colours keep following the window's appearance.
    QPalette transparent = list_->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    list_->setPalette(transparent);
    // The voice is identified by its display name, so DisplayRole must stay the plain name:
    // decorating it for show would change what onOpen_ receives.
    const auto open = [this](const QModelIndex& index) {
        if (index.isValid() && onOpen_) onOpen_(index.data(Qt::DisplayRole).toString());
    };
    connect(list_, &QListView::clicked, this, open);
    // Activation covers the platform's own way of opening an item, such as a key press on the
    // current row.
    connect(list_, &QListView::activated, this, open);
    table_->addWidget(list_, 1);
    centring->addWidget(tableFrame, 1);
    column->addLayout(centring, 1);
}

QWidget* VoiceDirectoryList::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("voiceDirectoryColumnHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(columnSpacing);
    // The name column alone stretches; the others have fixed widths. With the same spacing as the
    // delegate uses, the labels stay over their figures at any table width.
    row->addWidget(directoryHeaderLabel(QStringLiteral("VOICE"), Qt::AlignLeft, header), 1);
    for (const HeaderColumn& column : headerColumns()) {
        QLabel* label = directoryHeaderLabel(column.label, Qt::AlignRight, header);
        label->setFixedWidth(column.width);
        if (!column.help.isEmpty()) label->setToolTip(column.help);
        row->addWidget(label);
    }
    return header;
}

// Also sets clearSearch_, which lives inside the returned block, so the two pointers are valid for
// the same time.
QWidget* VoiceDirectoryList::buildNoMatch(const QString& search) {
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("voiceDirectoryNoMatch"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 28, 0, 28);
    column->setSpacing(10);
    auto* text = new SessionsText(noMatchText(search), KivType::body(12), sessionsSecondaryColor(), block);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    clearSearch_ = new KivButton(QStringLiteral("Clear search"), KivQuietButtonStyle{}, block);
    connect(clearSearch_, &KivButton::clicked, this, [this] {
        if (onClearSearch_) onClearSearch_();
    });
    column->addWidget(clearSearch_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return block;
}

// Brings the widgets from the last Look to the new one. The parts are compared separately, so a
// changed notice leaves the model and the list's current row alone.
void VoiceDirectoryList::show(const Look& look) {
    // An empty shown_ equals no Look, so the first call gets past this and builds everything.
    if (shown_ == look) return;
    if (!shown_ || shown_->notices != look.notices) {
        // deleteLater waits for the event loop, so a notice isn't destroyed while one of its own
        // signals may still be running.
        for (QWidget* notice : noticeViews_) notice->deleteLater();
        noticeViews_.clear();
        for (const Notice& notice : look.notices) {
            QWidget* view = activityDirectoryNotice(notice.text, notice.stale, this);
            notices_->addWidget(view);
            noticeViews_ << view;
        }
    }
    // The history flag counts as a change even with equal voices, because cells and spoken labels
    // depend on it.
    if (!shown_ || shown_->visible != look.visible || shown_->history != look.history)
        model_->setVoices(look.visible, look.history);
    // Rebuilt on each change, since its text quotes the search. The deferred deletion matters
    // here: a click on "Clear search" can lead the owner back into show() while the button is
    // still emitting its signal.
    if (noMatch_) {
        noMatch_->deleteLater();
        noMatch_ = nullptr;
        clearSearch_ = nullptr;
    }
    // Only the list gives way to the no-match block; the column header stays. Both have stretch 1,
    // so the block takes over the room.
    list_->setVisible(!look.visible.isEmpty());
    if (look.visible.isEmpty()) {
        noMatch_ = buildNoMatch(look.search);
        table_->addWidget(noMatch_, 1);
    }
    // Stored last, because the comparisons above need the previous Look.
    shown_ = look;
}

QWidget* voiceDirectoryEmptyState(const EmptyState& state, std::function<void()> action, QWidget* parent) {
    auto* frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("voiceDirectoryEmpty"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(14);
    column->addStretch(1);
    column->addWidget(new ActivitySectionGlyphView(ActivitySection::speakers, true, frame), 0, Qt::AlignHCenter);
    auto* title = new SessionsText(state.title, KivType::body(12.5, KivType::Weight::medium), sessionsPrimaryColor(), frame);
    column->addWidget(title, 0, Qt::AlignHCenter);
    // The failure text comes from the helper: plain text, wrapped within 380 points.
    auto* text = new SessionsText(state.text, KivType::body(12), sessionsSecondaryColor(), frame);
    text->setObjectName(QStringLiteral("voiceDirectoryEmptyText"));
    text->setWraps();
    text->setAlignment(Qt::AlignHCenter);
    // A text of 200 points gets 202 and stays on one line; one of 600 is held to 380 and wraps.
    // The width must be set before the height is asked for below.
    const int width = std::min(380, text->fontMetrics().horizontalAdvance(state.text) + 2);
    text->setFixedWidth(width);
    // Centred in its row, the text would otherwise keep the height of a single line.
    text->setMinimumHeight(text->heightForWidth(width));
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto* button = new KivButton(state.buttonTitle,
                                 state.failed ? KivButtonStyle(KivQuietButtonStyle{}) : KivButtonStyle(KivPrimaryButtonStyle{}),
                                 frame);
    button->setObjectName(QStringLiteral("voiceDirectoryEmptyAction"));
    // The frame is the connection's context, so the handler and the action it holds go away with
    // the frame.
    QObject::connect(button, &KivButton::clicked, frame, [action = std::move(action)] {
        if (action) action();
    });
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return frame;
}
