// The bar's layout: lockup, Home, Back, breadcrumb, a spacer, the server dot.
#include "activity/activity_navigation_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "design/buttons/kiv_button.h"
#include "design/drawings/kiv_brand.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

// Builds the bar's widgets once in the constructor; after that showLook is the one place that
// changes what they display. Clicks on Home and Back leave as signals and alter nothing here, so
// the bar looks the same until the next showLook. The two text getters read the labels back
// instead of a stored look, and so report what was last written to them. The separator and the dot
// work out their colours while painting.
QFont systemFont(double size, QFont::Weight weight) {
    QFont font;
    // setPixelSize takes whole pixels, so a fractional size is rounded first: 10.5 would become
    // 11.
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    return font;
}

// The breadcrumb's chevron, in the tertiary style of the appearance it is drawn in.
class Separator : public QWidget {
public:
    explicit Separator(QWidget* parent) : QWidget(parent) { setFixedSize(8, 12); }

protected:
    void paintEvent(QPaintEvent*) override {
        QColor tertiary = kivSecondaryTextColor(this);
        // Scales the alpha the colour already has instead of replacing it: 0.5 would become 0.3.
        tertiary.setAlphaF(tertiary.alphaF() * 0.6f);
        QPainter painter(this);
        // The 8 by 8 icon starts at y = 2 in a widget 12 high, which leaves 2 pixels above and
        // below.
        painter.drawPixmap(QRect(0, 2, 8, 8), IconRegistry::icon(QStringLiteral("chevron.right"), tertiary).pixmap(8, 8));
    }
};

QWidget* separator(QWidget* parent) { return new Separator(parent); }

class ServerDot : public QWidget {
public:
    explicit ServerDot(QWidget* parent) : QWidget(parent) { setFixedSize(7, 7); }
    void setRunning(bool running) {
        running_ = running;
        // Schedules a repaint, since changing the flag alone would leave the old colour on screen.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush((running_ ? KivPalette::green : KivPalette::amber).resolved(this));
        painter.drawEllipse(rect());
    }

private:
    bool running_ = false;
};

}  // namespace

// Every widget gets the bar as its parent, so Qt deletes them with it and the raw member pointers
// own nothing.
ActivityNavigationBar::ActivityNavigationBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(10);
    row->addWidget(new KivLockupView(12, this), 0, Qt::AlignVCenter);

    auto* home = new KivButton(QStringLiteral("Home"), KivQuietButtonStyle{}, this);
    home->setSymbol(QStringLiteral("house"));
    home->setToolTip(QStringLiteral("Activity home"));
    connect(home, &QAbstractButton::clicked, this, &ActivityNavigationBar::homeClicked);
    home_ = home;
    row->addWidget(home_);
    auto* back = new KivButton(QStringLiteral("Back"), KivQuietButtonStyle{}, this);
    back->setSymbol(QStringLiteral("chevron.left"));
    back->setToolTip(QStringLiteral("Go back one step"));
    connect(back, &QAbstractButton::clicked, this, &ActivityNavigationBar::backClicked);
    back_ = back;
    // As the rail's tabs: a click moves the window and leaves the focus in the view it leaves.
    for (QWidget* move : {home_, back_}) move->setFocusPolicy(Qt::TabFocus);
    row->addWidget(back_);

    auto* crumbs = new QHBoxLayout;
    crumbs->setContentsMargins(4, 0, 4, 0);
    crumbs->setSpacing(6);
    application_ = new QLabel(QStringLiteral("Kiv Control"), this);
    application_->setFont(KivType::body(11, KivType::Weight::semibold));
    crumbs->addWidget(application_);
    sectionSeparator_ = separator(this);
    crumbs->addWidget(sectionSeparator_);
    sectionPiece_ = new QLabel(this);
    // Plain text stops QLabel from guessing the format, which would render a text that looks like
    // markup instead of showing it literally.
    sectionPiece_->setTextFormat(Qt::PlainText);
    crumbs->addWidget(sectionPiece_);
    detailSeparator_ = separator(this);
    crumbs->addWidget(detailSeparator_);
    detailPiece_ = new QLabel(this);
    detailPiece_->setTextFormat(Qt::PlainText);
    detailPiece_->setFont(systemFont(11, QFont::DemiBold));
    // A long title is cut to what the bar leaves it.
    detailPiece_->setMinimumWidth(0);
    detailPiece_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    crumbs->addWidget(detailPiece_);
    // Takes the width the pieces leave over, so they stay together at the left.
    crumbs->addStretch(1);
    // The stretch of 1 gives the breadcrumb the row's spare width and pushes the server part to
    // the right end.
    row->addLayout(crumbs, 1);

    auto* server = new QHBoxLayout;
    server->setSpacing(6);
    serverDot_ = new ServerDot(this);
    server->addWidget(serverDot_, 0, Qt::AlignVCenter);
    serverLabel_ = new QLabel(this);
    serverLabel_->setFont(KivType::mono(10.5));
    serverLabel_->setForegroundRole(QPalette::PlaceholderText);
    server->addWidget(serverLabel_);
    row->addLayout(server);
    // Must stay last, because showLook uses nearly every widget created above. The default look
    // disables Back, leaves the application's name alone in the breadcrumb and turns the dot
    // amber.
    showLook({});
}

// Applies the whole look on each call, so a field left at its default resets its part of the bar
// and does not keep the earlier value.
void ActivityNavigationBar::showLook(const ActivityNavigationBarLook& look) {
    back_->setEnabled(look.canGoBack);
    sectionSeparator_->setVisible(look.section.has_value());
    sectionPiece_->setVisible(look.section.has_value());
    // Without a section the label is only hidden and keeps its old text, which is why breadcrumb
    // checks for hidden pieces.
    if (look.section) {
        sectionPiece_->setText(sectionTitle(*look.section));
        // Dimmed while a detail is open beneath it.
        sectionPiece_->setFont(systemFont(11, look.hasDetail ? QFont::Normal : QFont::DemiBold));
        sectionPiece_->setForegroundRole(look.hasDetail ? QPalette::PlaceholderText : QPalette::WindowText);
    }
    // Depends on the title, not on hasDetail: a detail with no title yet dims the section but adds
    // no piece.
    detailSeparator_->setVisible(look.detailTitle.has_value());
    detailPiece_->setVisible(look.detailTitle.has_value());
    const QString detail = look.detailTitle.value_or(QString());
    detailPiece_->setToolTip(detail);
    detailPiece_->setText(detail);
    // The unchecked cast holds because the constructor stores a ServerDot in this member and
    // nothing here replaces it.
    static_cast<ServerDot*>(serverDot_)->setRunning(look.serverRunning);
    serverLabel_->setText(look.serverLine);
}

QStringList ActivityNavigationBar::breadcrumb() const {
    QStringList pieces{application_->text()};
    // isHidden reports only an explicit hide. isVisible would also be false while the window
    // itself is not shown, and the section would go missing from the result.
    if (!sectionPiece_->isHidden()) pieces << sectionPiece_->text();
    if (!detailPiece_->isHidden()) pieces << detailPiece_->text();
    return pieces;
}

QString ActivityNavigationBar::serverText() const { return serverLabel_->text(); }

void ActivityNavigationBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), KivPalette::card.resolved(this, 0.72));
}
