#pragma once
// The sixteen things the session pet can be seen doing: the key of every pose strip, state map
// entry, board cell and kit entry, with each pose's texts, timing, size rules and fallbacks, the
// pose for the live session counts and the pose an art file's name stands for. Pure values only.

#include <QList>
#include <QSizeF>
#include <QString>
#include <cmath>
#include <optional>

enum class PetSpritePose {
    idle,
    thinking,
    reading,
    writing,
    searching,
    grepping,
    waiting,
    working,
    patrol,
    duel,
    trio,
    swarm,
    done,
    error,
    attention,
    stopped,
};

// One board cell: which pose the cell at `index` (left to right, top to bottom) holds.
struct PetSpriteCell {
    PetSpritePose pose;
    int index = 0;
    friend bool operator==(const PetSpriteCell&, const PetSpriteCell&) = default;
};

namespace PetSpritePoses {

std::optional<PetSpritePose> fromRawValue(const QString& text);
QString rawValue(PetSpritePose pose);

const QList<PetSpritePose>& allCases();
// The ten poses `resolve` can return, in the order the pet panel sizes itself over.
const QList<PetSpritePose>& liveCases();
const QList<PetSpritePose>& catalogCases();
const QList<PetSpriteCell>& coreStateCells();
const QList<PetSpriteCell>& escalationCells();

QString title(PetSpritePose pose);
QString detail(PetSpritePose pose);
int defaultFrameCount(PetSpritePose pose);
int authoredFrameCount(PetSpritePose pose);
double frameInterval(PetSpritePose pose);
// Fewer frames than authored play as long per cycle as the authored strip; more are not sped up.
double frameInterval(PetSpritePose pose, int frames);
bool animates(PetSpritePose pose);
bool cinematic(PetSpritePose pose);
bool usesActivityPlaylist(PetSpritePose pose);
const QList<PetSpritePose>& fallbackPoses(PetSpritePose pose);

double spriteHeight(PetSpritePose pose, int pixels, double scale = 1.0);
double spriteWidth(PetSpritePose pose, int pixels, double scale = 1.0);
QSizeF renderSize(PetSpritePose pose, int pixels, double scale = 1.0, std::optional<double> aspect = std::nullopt);
// The largest scale, not above `requested` and never below 1.0, at which the pose fits the room.
double fittedCharacterScale(PetSpritePose pose, double requested, int pixels, std::optional<double> aspect,
                            QSizeF available, QSizeF reservedChrome);

PetSpritePose calmed(PetSpritePose pose);
PetSpritePose resolve(int sessionCount, int workingCount, int waitingCount, const std::optional<QString>& focusState,
                      bool completing, bool attention = false, bool errored = false, bool calm = false);
// The pose an art file's name stands for in a pack recognised by names; never a state board.
std::optional<PetSpritePose> matching(const QString& fileName);

}  // namespace PetSpritePoses

// A whole number from a decoded JSON value: integers as they are, other numbers cut toward zero,
// true and false as 1 and 0, everything else (absent included) the fallback. Never clamps.
class JSONValue;
int petSpriteJSONInt(const JSONValue* value, int fallback);

namespace PetCharacterScale {
// A character scale in percent, clamped into 100...600, as a factor (100 % is 1.0).
double factor(int percent);
}  // namespace PetCharacterScale

// Schoolbook rounding of a double, halves away from zero, as the size rules and the image code use.
inline long long petRoundHalfAway(double value) {
    return std::llround(value);
}
