/*
 * Holds the fixed facts about each pose and the rules that choose, time and size one. A single
 * table, indexed by the enum's value, answers the simple lookups and supplies the pose lists.
 * resolve() turns session counts and flags into the pose to show, while matching() guesses a pose
 * from an art file's name. The size functions share one aspect clamp, so the scale that
 * fittedCharacterScale() allows agrees with the box renderSize() gives, up to rounding. The file
 * ends with a tolerant reader for JSON integers and the percent-to-factor conversion.
 */
#include "pet_sprites/pet_sprite_pose.h"

#include <algorithm>
#include <array>
#include <limits>

#include "models/json/json_value.h"

namespace PetSpritePoses {
namespace {

struct PoseFacts {
    // The text form of the pose, matched exactly by fromRawValue() and used as the key in a pack
    // manifest.
    const char* raw;
    const char* title;
    const char* detail;
    // The count assumed when a manifest gives none or the art was found by its file name.
    int defaultFrames;
    // The count that interval is meant for; a strip with fewer frames is slowed to match.
    int authoredFrames;
    double interval;
    bool animates;
    // Wide scene: allows a broader aspect range and a default width of 2.6 times the height.
    bool cinematic;
    bool playlist;
};

// In declaration order of PetSpritePose.
constexpr std::array<PoseFacts, 16> kPoseFacts = {{
    {"idle", "Idle", "Blade off. One quiet session.", 6, 8, 0.28, false, false, false},
    {"thinking", "Thinking", "Thought orb.", 1, 8, 0.18, false, false, false},
    {"reading", "Reading", "Violet hologram.", 1, 8, 0.18, false, false, false},
    {"writing", "Writing", "Glowing glyph.", 1, 8, 0.18, false, false, false},
    {"searching", "Searching", "Scan rings.", 1, 8, 0.14, false, false, false},
    {"grepping", "Grepping", "Matching fragments.", 1, 8, 0.14, false, false, false},
    {"waiting", "Waiting", "Meditation. Waiting on you.", 8, 8, 0.18, false, false, false},
    {"working", "Running", "Sprint, then slash an incoming error.", 8, 16, 0.10, true, false, false},
    {"patrol", "Patrol", "One session. Walking the beat.", 1, 8, 0.28, false, true, true},
    {"duel", "Duel", "Two sessions. Two-gizmo counterattack.", 10, 16, 0.11, true, true, false},
    {"trio", "Three", "Three sessions. Three gizmos.", 1, 12, 0.22, true, true, false},
    {"swarm", "Swarm", "Four or more. Five-gizmo swarm.", 10, 16, 0.22, true, true, false},
    {"done", "Success", "Restrained blade flourish.", 6, 8, 0.16, false, false, false},
    {"error", "Error", "Deflect a red error bolt.", 1, 8, 0.14, true, false, false},
    {"attention", "Attention", "Alert, blade ignited.", 1, 6, 0.14, true, false, false},
    {"stopped", "Stopped", "Composed, blade off.", 1, 8, 0.28, false, false, false},
}};

const PoseFacts& facts(PetSpritePose pose) {
    // There is no range check, so the value must be one of the sixteen enumerators, and a new pose
    // needs its row at the same position in the table.
    return kPoseFacts[static_cast<size_t>(pose)];
}

using P = PetSpritePose;

double clampedAspect(PetSpritePose pose, double aspect) {
    const bool wide = cinematic(pose);
    // An aspect of 2.0 stays 2.0 for a cinematic pose but is cut to 1.4 for any other, which keeps
    // odd art from stretching the panel.
    const double low = wide ? 0.75 : 0.6;
    const double high = wide ? 3.6 : 1.4;
    return std::min(std::max(aspect, low), high);
}

}  // namespace

std::optional<PetSpritePose> fromRawValue(const QString& text) {
    for (size_t index = 0; index < kPoseFacts.size(); ++index) {
        if (text == QLatin1String(kPoseFacts[index].raw)) {
            return static_cast<PetSpritePose>(index);
        }
    }
    return std::nullopt;
}

QString rawValue(PetSpritePose pose) {
    return QString::fromLatin1(facts(pose).raw);
}

const QList<PetSpritePose>& allCases() {
    static const QList<PetSpritePose> poses = [] {
        QList<PetSpritePose> list;
        for (size_t index = 0; index < kPoseFacts.size(); ++index) {
            list.append(static_cast<PetSpritePose>(index));
        }
        return list;
    }();
    return poses;
}

const QList<PetSpritePose>& liveCases() {
    // These are exactly the ten poses resolve() can return. PetSpriteKit sizes the panel from this
    // list, so a new result of resolve() belongs here as well, or its art may not fit.
    static const QList<PetSpritePose> poses = {P::idle, P::patrol, P::waiting,   P::working, P::done,
                                               P::error, P::attention, P::duel, P::trio,    P::swarm};
    return poses;
}

const QList<PetSpritePose>& catalogCases() {
    // Derived as the remainder, so a pose is in either this list or the live one. At present that
    // leaves thinking, reading, writing, searching, grepping and stopped.
    static const QList<PetSpritePose> poses = [] {
        QList<PetSpritePose> list;
        for (PetSpritePose pose : allCases()) {
            if (!liveCases().contains(pose)) {
                list.append(pose);
            }
        }
        return list;
    }();
    return poses;
}

const QList<PetSpriteCell>& coreStateCells() {
    static const QList<PetSpriteCell> cells = {
        {P::idle, 0},     {P::thinking, 1}, {P::reading, 2}, {P::writing, 3},    {P::searching, 4}, {P::grepping, 5},
        {P::working, 6},  {P::waiting, 7},  {P::done, 8},    {P::error, 9},      {P::attention, 10}, {P::stopped, 11},
    };
    return cells;
}

const QList<PetSpriteCell>& escalationCells() {
    static const QList<PetSpriteCell> cells = {{P::patrol, 0}, {P::duel, 1}, {P::trio, 2}, {P::swarm, 3}};
    return cells;
}

QString title(PetSpritePose pose) {
    return QString::fromLatin1(facts(pose).title);
}

QString detail(PetSpritePose pose) {
    return QString::fromLatin1(facts(pose).detail);
}

int defaultFrameCount(PetSpritePose pose) {
    return facts(pose).defaultFrames;
}

int authoredFrameCount(PetSpritePose pose) {
    return facts(pose).authoredFrames;
}

double frameInterval(PetSpritePose pose) {
    return facts(pose).interval;
}

double frameInterval(PetSpritePose pose, int frames) {
    const int authored = authoredFrameCount(pose);
    // A strip with more frames than authored keeps the plain interval and so plays longer; a count
    // below one does too, which also avoids dividing by zero.
    if (frames < 1 || frames >= authored) {
        return frameInterval(pose);
    }
    // Keeps the length of the whole loop. Working is authored as 16 frames at 0.10, or 1.6 in all,
    // so 8 frames get 0.20 each.
    return frameInterval(pose) * authored / static_cast<double>(frames);
}

bool animates(PetSpritePose pose) {
    return facts(pose).animates;
}

bool cinematic(PetSpritePose pose) {
    return facts(pose).cinematic;
}

bool usesActivityPlaylist(PetSpritePose pose) {
    return facts(pose).playlist;
}

// Substitutes in order of preference. PetSpriteKit tries the list once without following the
// substitutes' own lists, so pairs that name each other, such as error and attention, cannot loop.
const QList<PetSpritePose>& fallbackPoses(PetSpritePose pose) {
    static const QList<PetSpritePose> none;
    static const QList<PetSpritePose> quiet = {P::waiting, P::idle};
    static const QList<PetSpritePose> scanning = {P::working, P::waiting, P::idle};
    static const QList<PetSpritePose> toIdle = {P::idle};
    static const QList<PetSpritePose> duel = {P::swarm, P::working, P::idle};
    static const QList<PetSpritePose> trio = {P::swarm, P::duel, P::working, P::idle};
    static const QList<PetSpritePose> swarm = {P::duel, P::trio, P::working, P::idle};
    static const QList<PetSpritePose> error = {P::attention, P::working, P::idle};
    static const QList<PetSpritePose> attention = {P::error, P::waiting, P::idle};
    static const QList<PetSpritePose> stopped = {P::idle, P::done};
    switch (pose) {
    case P::idle: return none;
    case P::thinking:
    case P::reading:
    case P::writing: return quiet;
    case P::searching:
    case P::grepping: return scanning;
    case P::waiting:
    case P::working:
    case P::patrol:
    case P::done: return toIdle;
    case P::duel: return duel;
    case P::trio: return trio;
    case P::swarm: return swarm;
    case P::error: return error;
    case P::attention: return attention;
    case P::stopped: return stopped;
    }
    return none;
}

// The pose is ignored: at equal scale all poses share one height and differ only in width.
double spriteHeight(PetSpritePose, int pixels, double scale) {
    return static_cast<double>(petRoundHalfAway(pixels * scale));
}

double spriteWidth(PetSpritePose pose, int pixels, double scale) {
    if (cinematic(pose)) {
        // Starts from the height already rounded. With 32 pixels at scale 1.5 the height is 48,
        // and 48 * 2.6 = 124.8 gives 125.
        return static_cast<double>(petRoundHalfAway(spriteHeight(pose, pixels, scale) * 2.6));
    }
    return static_cast<double>(petRoundHalfAway(pixels * scale));
}

QSizeF renderSize(PetSpritePose pose, int pixels, double scale, std::optional<double> aspect) {
    const double height = spriteHeight(pose, pixels, scale);
    // A not-a-number aspect fails the comparison and counts as absent.
    if (aspect && *aspect > 0) {
        // At height 48 an aspect of 2.0 gives 96 for duel, but 48 * 1.4 = 67.2, so 67, for idle.
        return {static_cast<double>(petRoundHalfAway(height * clampedAspect(pose, *aspect))), height};
    }
    return {spriteWidth(pose, pixels, scale), height};
}

double fittedCharacterScale(PetSpritePose pose, double requested, int pixels, std::optional<double> aspect,
                            QSizeF available, QSizeF reservedChrome) {
    const double a = aspect ? clampedAspect(pose, *aspect) : (cinematic(pose) ? 2.6 : 1.0);
    const double baseWidth = pixels * a;
    // The room counts as at least the base pixel size, even when the chrome takes up more than is
    // available.
    const double roomWidth = std::max<double>(pixels, available.width() - reservedChrome.width());
    const double roomHeight = std::max<double>(pixels, available.height() - reservedChrome.height());
    // For duel with 32 pixels and aspect 2.0 the base width is 64. A room of 160 by 100 gives
    // limits of 2.5 and 3.125, so a request of 4 becomes 2.5.
    const double widthLimit = roomWidth / std::max(baseWidth, 1.0);
    const double heightLimit = roomHeight / std::max(pixels, 1);
    // The lower bound is applied last, so the result is at least 1.0 even if the room or the
    // request is smaller.
    return std::max(PetCharacterScale::factor(100), std::min({requested, widthLimit, heightLimit}));
}

PetSpritePose calmed(PetSpritePose pose) {
    return pose == P::error || pose == P::attention ? pose : P::idle;
}

PetSpritePose resolve(int sessionCount, int workingCount, int waitingCount, const std::optional<QString>& focusState,
                      bool completing, bool attention, bool errored, bool calm) {
    // Resolves once more with calm off, then reduces the answer, so errors and attention still
    // show while everything else becomes idle.
    if (calm) {
        return calmed(resolve(sessionCount, workingCount, waitingCount, focusState, completing, attention, errored, false));
    }
    // The tests run from most to least urgent, and the first that holds decides. An absent
    // focusState compares unequal to the text.
    if (errored || focusState == QStringLiteral("error")) {
        return P::error;
    }
    if (attention) {
        return P::attention;
    }
    if (completing && workingCount == 0 && waitingCount == 0) {
        return P::done;
    }
    // Waiting shows only while nothing works. Five waiting and none working give waiting, but one
    // working and two waiting count as three busy and give trio.
    if (waitingCount >= 1 && workingCount == 0) {
        return P::waiting;
    }
    // Widened before adding, so the sum of two large ints cannot overflow.
    const long long busy = static_cast<long long>(workingCount) + waitingCount;
    if (busy >= 4) {
        return P::swarm;
    }
    if (busy == 3) {
        return P::trio;
    }
    if (busy == 2) {
        return P::duel;
    }
    if (busy == 1) {
        return P::working;
    }
    // Sessions exist here but none is working or waiting.
    return sessionCount >= 1 ? P::patrol : P::idle;
}

std::optional<PetSpritePose> matching(const QString& fileName) {
    const QString name = fileName.toLower();
    // A board holds several poses, so its name must not be taken for a single one.
    if (name.contains(QLatin1String("core-agent-states")) || name.contains(QLatin1String("multi-session-escalation"))) {
        return std::nullopt;
    }
    struct NamePatterns {
        PetSpritePose pose;
        QList<const char*> patterns;
    };
    // The first matching row wins, so the specific names stand first. "gizmo-combat-strip.png"
    // also contains "combat-strip" and would become swarm if that row came before duel's.
    static const QList<NamePatterns> table = {
        {P::working, {"glowblade-run", "02-glowblade"}},
        {P::duel, {"gizmo-combat", "03-gizmo"}},
        {P::idle, {"01-idle", "idle-strip", "-idle-"}},
        {P::waiting, {"02-search", "search-strip", "-search-"}},
        {P::working, {"03-grep", "grep-strip", "inspect-strip", "-grep-"}},
        {P::swarm, {"04-combat", "combat-strip", "fight-strip", "-combat-"}},
        {P::done, {"05-success", "success-strip", "complete-strip", "-success-", "-done-"}},
    };
    for (const NamePatterns& row : table) {
        for (const char* pattern : row.patterns) {
            if (name.contains(QLatin1String(pattern))) {
                return row.pose;
            }
        }
    }
    return std::nullopt;
}

}  // namespace PetSpritePoses

int petSpriteJSONInt(const JSONValue* value, int fallback) {
    if (value == nullptr) {
        return fallback;
    }
    // Booleans are read as 1 and 0 before the value is tried as a number.
    if (const auto flag = value->boolValue()) {
        return *flag ? 1 : 0;
    }
    const auto number = value->doubleValue();
    // NaN has to be caught here, because both range comparisons below would be false for it and
    // let it through to the cast.
    if (!number || !std::isfinite(*number)) {
        return fallback;
    }
    // Drops the fraction toward zero: 7.9 gives 7 and -2.5 gives -2.
    const double whole = std::trunc(*number);
    // Must come before the cast, since converting a double outside int's range is undefined
    // behaviour.
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(whole);
}

namespace PetCharacterScale {
double factor(int percent) {
    // Percentages are held to 100 through 600: 250 gives 2.5, 50 gives 1.0 and 900 gives 6.0.
    return std::min(std::max(percent, 100), 600) / 100.0;
}
}  // namespace PetCharacterScale
