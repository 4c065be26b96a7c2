#pragma once
// The "Session pet" card of the panel's settings: a collapsible group whose header always sums up
// the pet's state, and whose body holds the on/off switch and, while the pet is on, the
// accessibility hint, the size controls, the state sprites, the character gallery and the art
// buttons. It changes the pet only through the model's operations; its three expansion flags are
// the panel's. It asks for the gallery's catalog each time it comes on screen.

#include <QString>
#include <QWidget>

#include "platform/windows/window_stacking.h"

// The hint shown while the jump to a session lacks the desktop's accessibility support: the
// desktop's AT-SPI bus, which the button turns on where the desktop has it.
inline const QString petJumpAccessibilityHeading = QStringLiteral("Jump to session needs accessibility support");
inline const QString petJumpAccessibilityExplanation =
    QStringLiteral("Turn On starts this desktop's accessibility support (AT-SPI, package at-spi2-core), else opens its "
                   "accessibility settings. Everything else about the pet works without it.");
inline const QString petJumpAccessibilityAction = QStringLiteral("Turn On");
// Said while the pet is on where the desktop places windows itself (a Wayland session without
// XWayland).
inline const QString petPlacedByTheDesktopNote =
    QStringLiteral("This desktop places windows itself: the pet cannot stay above other windows or keep its corner, "
                   "and the desktop may show it in its window list.");

class ControllerModel;
class ControlPanelState;
class KivButton;
class QCheckBox;
class QLabel;
class QVBoxLayout;
class PetGalleryCard;
class PetSizeControls;
class PetSpriteStateControls;

class PetSettingsCard : public QWidget {
    Q_OBJECT
public:
    // `placedByTheDesktop`: whether the desktop places the pet's window itself.
    PetSettingsCard(ControllerModel& model, ControlPanelState& panelState, QWidget* parent = nullptr,
                    bool placedByTheDesktop = desktopPlacesWindowsItself());

    QString summaryText() const;
    // The body and the widgets in it: none until the card first opens.
    QCheckBox* enabledToggle() const { return toggle_; }
    QWidget* body() const { return body_; }
    QWidget* enabledItems() const { return enabledItems_; }
    QWidget* accessibilityRow() const { return accessibilityRow_; }
    // What the pet cannot do where the desktop places it; none elsewhere.
    QWidget* placementNote() const { return placementNote_; }
    // Built the first time their group opens.
    PetSpriteStateControls* stateControls() const { return stateControls_; }
    PetGalleryCard* galleryCard() const { return galleryCard_; }
    QWidget* artButtons() const { return artButtons_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void refreshGroupHeaders(bool artShown);
    void refreshArtButtons();
    QWidget* buildHeader();
    void buildBody();
    void placeBodyInTabOrder();
    QWidget* buildAccessibilityRow();

    ControllerModel& model_;
    ControlPanelState& panelState_;
    QLabel* summary_ = nullptr;
    KivButton* disclosure_ = nullptr;
    QWidget* body_ = nullptr;
    QCheckBox* toggle_ = nullptr;
    QWidget* enabledItems_ = nullptr;
    QWidget* accessibilityRow_ = nullptr;
    bool placedByTheDesktop_;
    QWidget* placementNote_ = nullptr;
    PetSizeControls* sizeControls_ = nullptr;
    KivButton* stateSpritesHeader_ = nullptr;
    QLabel* stateCount_ = nullptr;
    QWidget* stateSpritesBody_ = nullptr;
    PetSpriteStateControls* stateControls_ = nullptr;
    KivButton* charactersHeader_ = nullptr;
    QWidget* characterCounts_ = nullptr;
    QWidget* charactersBody_ = nullptr;
    PetGalleryCard* galleryCard_ = nullptr;
    QWidget* artButtons_ = nullptr;
    QVBoxLayout* artButtonsHolder_ = nullptr;
};
