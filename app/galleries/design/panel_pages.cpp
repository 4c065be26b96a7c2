// Gallery pages for the control panel's banners (update row, update banner, notice banner) and
// the hot key recorder row, each in the states a person meets them in.
#include "galleries/design/panel_pages.h"
#include "galleries/common/gallery_support.h"

#include "controller/controller_model.h"
#include "design/buttons/kiv_button.h"
#include "galleries/common/gallery_model.h"
#include "panel/settings/hot_key_recorder_row.h"
#include "panel/updates/notice_banner.h"
#include "panel/updates/update_row.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace gallery {
namespace {

// A fresh model for one view; it lives until the gallery ends, as the view keeps a reference.
ControllerModel &freshModel()
{
    static std::vector<std::unique_ptr<GalleryModel>> models;
    return models.emplace_back(std::make_unique<GalleryModel>())->model();
}

// The width of the control panel's column.
constexpr int columnWidth = 360;

// A captioned column of views, as wide as the panel's.
class Column {
public:
    Column() : widget_(new QWidget), layout_(new QVBoxLayout(widget_))
    {
        widget_->setFixedWidth(columnWidth);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(6);
    }
    void add(const QString &text, QWidget *view)
    {
        if (layout_->count() > 0) {
            layout_->addSpacing(8);
        }
        layout_->addWidget(gallery::caption(text));
        layout_->addWidget(view);
    }
    QWidget *widget() const { return widget_; }

private:
    QWidget *widget_;
    QVBoxLayout *layout_;
};

AppUpdateInfo availableUpdate(std::optional<QString> notes)
{
    AppUpdateInfo update;
    update.updateAvailable = true;
    update.latestVersion = QStringLiteral("1.5.0");
    update.notes = std::move(notes);
    return update;
}

QWidget *bannersColumn(KivAppearance)
{
    Column column;
    column.add(QStringLiteral("version row"), new UpdateRow(freshModel(), [] {}));

    ControllerModel &checking = freshModel();
    checking.appUpdates().updateCheckInFlight.set(true);
    column.add(QStringLiteral("version row · checking"), new UpdateRow(checking, [] {}));

    ControllerModel &withNotes = freshModel();
    withNotes.appUpdates().appUpdate.set(availableUpdate(QStringLiteral(
        "Meetings save faster after long recordings, and the pet remembers where you left it on a second display.")));
    column.add(QStringLiteral("update banner · with notes"), new UpdateRow(withNotes, [] {}));

    ControllerModel &busy = freshModel();
    busy.appUpdates().appUpdate.set(availableUpdate(std::nullopt));
    busy.core().tryBeginOperation();
    column.add(QStringLiteral("update banner · no notes · busy"), new UpdateRow(busy, [] {}));

    ControllerModel &noticed = freshModel();
    AppUpdateInfo notice;
    notice.noticeId = QStringLiteral("pets-2");
    notice.noticeTitle = QStringLiteral("Three new pet characters");
    notice.noticeBody = QStringLiteral(
        "Open the pet gallery in Settings to try them; your current pet stays until you pick another.");
    noticed.appUpdates().appUpdate.set(notice);
    column.add(QStringLiteral("notice banner"), new NoticeBanner(noticed));
    return column.widget();
}

KivButton *buttonTitled(QWidget *view, const QString &title)
{
    for (KivButton *button : view->findChildren<KivButton *>()) {
        if (button->text() == title) {
            return button;
        }
    }
    return nullptr;
}

// A recorder row that records, optionally after a press without a modifier (which shows the note).
HotKeyRecorderRow *recordingRow(bool afterPlainKey)
{
    auto *row = new HotKeyRecorderRow(freshModel());
    buttonTitled(row, QStringLiteral("Record"))->click();
    if (afterPlainKey) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(row, &press);
        settle();
    }
    return row;
}

QWidget *hotKeyColumn(KivAppearance)
{
    Column column;
    // The row that shows the note records first, so that its press reaches only its own monitor.
    HotKeyRecorderRow *refused = recordingRow(true);
    column.add(QStringLiteral("default"), new HotKeyRecorderRow(freshModel()));
    column.add(QStringLiteral("recording"), recordingRow(false));
    column.add(QStringLiteral("recording · key without a modifier"), refused);

    ControllerModel &switchedOff = freshModel();
    switchedOff.systemIntegration().setActivityHotKey(std::nullopt);
    column.add(QStringLiteral("off"), new HotKeyRecorderRow(switchedOff));

    ControllerModel &custom = freshModel();
    custom.systemIntegration().setActivityHotKey(HotKeyCombo{36, HotKeyCombo::command | HotKeyCombo::shift});
    column.add(QStringLiteral("Shift+Super+Return"), new HotKeyRecorderRow(custom));
    return column.widget();
}

} // namespace

QWidget *bannersPage()
{
    return titledPage(QStringLiteral("Update row and banners"), appearancePair(bannersColumn));
}

QWidget *hotKeyRecorderPage()
{
    return titledPage(QStringLiteral("Hot key recorder row"), appearancePair(hotKeyColumn));
}

} // namespace gallery
