// Meeting audio verdicts: which elements decode, the defaults that follow the state, the minutes
// rounding, the row label, value and caption, and the notification texts per state and pause reason.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/meetings/meeting_audio_watch.h"
#include "support-app/printers.h"

namespace {

// Decodes short JSON snippets into MeetingAudioWatch values and checks the fields and the texts
// derived from them. A snippet passes through watchFrom(), and through decoded() where the test
// expects it to be accepted; the resulting watch is then asked for its row, panel or notification
// text. Times are formatted with the fixed UTC zone and US English locale below, so the expected
// strings do not depend on the settings of the machine running the tests.
const QTimeZone utc = QTimeZone::utc();
const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);

// Wraps the snippet as the member "v" of an object, because a JSON document is parsed here from an
// object or array at the top. That lets a test pass a bare string or null as the element to
// decode.
std::optional<MeetingAudioWatch> watchFrom(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}");
    return MeetingAudioWatch::decode(JSONValue::fromJson(document.object().value(QStringLiteral("v"))));
}

// A refused snippet is reported with its text but does not stop the test: the default watch stands
// in, so the checks after it still run and may fail as well.
MeetingAudioWatch decoded(const char* json) {
    const std::optional<MeetingAudioWatch> watch = watchFrom(json);
    EXPECT_TRUE(watch.has_value()) << json;
    return watch.value_or(MeetingAudioWatch{});
}

// Without an alert flag the stopped state itself turns the alert on. Silence defaults to 0
// seconds, which the row still shows as 1 min because minutes have a floor of one.
TEST(MeetingAudioWatch, aStoppedCaptureWithOnlyItsIdAndStateUsesTheDefaults) {
    const MeetingAudioWatch watch = decoded(R"({"sessionId":"a1","state":"stopped"})");
    EXPECT_TRUE(watch.alert);
    EXPECT_EQ(watch.silenceSeconds, 0);
    EXPECT_FALSE(watch.startedAt);
    EXPECT_FALSE(watch.lastChunkAt);
    EXPECT_EQ(watch.rowValue(), "Stopped 1 min ago");
    EXPECT_EQ(watch.panelCaption(utc, usEnglish),
              "No audio has reached this computer since the last chunk. Unlock the phone and open Kiv to reconnect.");
}

TEST(MeetingAudioWatch, refusesElementsWithoutAnIdOrAStateAndKeepsTheOthers) {
    // An empty string counts as missing for both id and state, a numeric state is not converted to
    // text, and an element that is not an object is refused outright.
    for (const char* json : {R"({"sessionId":"","state":"stopped"})", R"({"sessionId":"a","state":""})",
                             R"({"sessionId":"a","state":3})", R"({"state":"stopped"})", R"("a")", "null"})
        EXPECT_FALSE(watchFrom(json)) << json;

    const QJsonDocument list = QJsonDocument::fromJson(
        R"([{"sessionId":"a","state":"reaching"},{"state":"x"},7,{"sessionId":"b","state":"paused"}])");
    JSONArray elements;
    for (const QJsonValue& element : list.array()) elements << JSONValue::fromJson(element);
    // One bad element does not spoil the list: the object without an id and the bare 7 drop out,
    // and a and b keep their order.
    const QList<MeetingAudioWatch> watches = MeetingAudioWatch::decodeList(elements);
    ASSERT_EQ(watches.size(), 2);
    EXPECT_EQ(watches.at(0).sessionId, "a");
    EXPECT_EQ(watches.at(1).sessionId, "b");
}

// The strings and numbers tried here are not read as true. "yes" on paused gives an alert because
// paused alerts by itself, and 1 on phone_quiet gives none because that state does not. A real
// false overrides the state, even for stopped.
TEST(MeetingAudioWatch, anAlertFlagOfAnotherTypeFollowsTheStateAndAnExplicitFalseStays) {
    EXPECT_TRUE(decoded(R"({"sessionId":"a","state":"paused","alert":"yes"})").alert);
    EXPECT_FALSE(decoded(R"({"sessionId":"a","state":"phone_quiet","alert":1})").alert);
    EXPECT_FALSE(decoded(R"({"sessionId":"a","state":"stopped","alert":false})").alert);
}

TEST(MeetingAudioWatch, minutesRoundHalvesUpAndNeverGoBelowOne) {
    // The edges lie at half minutes: 89 s is 1.48 min and gives 1, 90 s is 1.5 and gives 2, 149 s
    // gives 2 and 150 s gives 3. Plain rounding would turn 0 and 29 into 0, and -40 into a
    // negative count, so the floor of one covers them.
    const QList<std::pair<qint64, QString>> cases{{0, "1 min"},  {29, "1 min"},  {89, "1 min"}, {90, "2 min"},
                                                  {149, "2 min"}, {150, "3 min"}, {-40, "1 min"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(MeetingAudioWatch::minutes(seconds), text) << seconds;
}

TEST(MeetingAudioWatch, silenceIsReadOnlyFromANumber) {
    // 95.9 seconds lies past the 90 second edge and shows 2 min. The string "95" is ignored rather
    // than parsed, which leaves the default 0 and so 1 min.
    EXPECT_EQ(decoded(R"({"sessionId":"a","state":"stopped","silenceSeconds":95.9})").rowValue(), "Stopped 2 min ago");
    EXPECT_EQ(decoded(R"({"sessionId":"a","state":"stopped","silenceSeconds":"95"})").rowValue(), "Stopped 1 min ago");
}

// A zone offset is as good as Z, but a fraction of a second or a space in place of the T with no
// zone leaves the time unset. The element itself still decodes, even with the unfamiliar state
// "x".
TEST(MeetingAudioWatch, onlyWholeSecondInternetTimesAreKnown) {
    EXPECT_TRUE(decoded(R"({"sessionId":"a","state":"x","startedAt":"2026-03-02T09:15:00Z"})").startedAt);
    EXPECT_TRUE(decoded(R"({"sessionId":"a","state":"x","startedAt":"2026-03-02T09:15:00+02:00"})").startedAt);
    EXPECT_FALSE(decoded(R"({"sessionId":"a","state":"x","startedAt":"2026-03-02T09:15:00.250Z"})").startedAt);
    EXPECT_FALSE(decoded(R"({"sessionId":"a","state":"x","startedAt":"2026-03-02 09:15:00"})").startedAt);
}

TEST(MeetingAudioWatch, theRowLabelNamesTheStartOnlyAmongSeveralLiveCaptures) {
    const MeetingAudioWatch known = decoded(R"({"sessionId":"a","state":"reaching","startedAt":"2026-03-02T09:15:00Z"})");
    EXPECT_EQ(known.rowLabel(1, utc, usEnglish), "Meeting audio");
    const QString severalLive = known.rowLabel(2, utc, usEnglish);
    // Start and end are checked apart because the kind of space before AM depends on the locale
    // data Qt was built with.
    EXPECT_TRUE(severalLive.startsWith("Meeting audio, 9:15") && severalLive.endsWith("AM")) << severalLive.toStdString();
    const MeetingAudioWatch unknown =
        decoded(R"({"sessionId":"a","state":"reaching","startedAt":"2026-03-02T09:15:00.250Z"})");
    // Two captures are live, yet the fractional start time was not decoded, so there is no time to
    // name and the plain label remains.
    EXPECT_EQ(unknown.rowLabel(2, utc, usEnglish), "Meeting audio");
}

// A null caption means that the case checks the row value alone.
struct StateCase {
    const char* json;
    const char* value;
    const char* caption;
};

TEST(MeetingAudioWatch, valueAndCaptionFollowTheStateAndPauseReason) {
    // Pause reasons match by exact case, so "Quota" falls to the general pause sentence. The
    // unlisted state "warming" takes the reaching text as its row value but the no-audio sentence
    // as its caption, so the two texts have different fallbacks.
    const QList<StateCase> cases{
        {R"({"sessionId":"a","state":"paused","silenceSeconds":120,"pauseReason":"quota"})", "Paused on phone 2 min",
         "The phone paused recording to protect its storage. Open Kiv on the phone."},
        {R"({"sessionId":"a","state":"paused","pauseReason":"permanent"})", "Paused on phone 1 min",
         "A storage error on the phone paused recording. Open Kiv on the phone."},
        {R"({"sessionId":"a","state":"paused","pauseReason":"Quota"})", "Paused on phone 1 min",
         "The phone paused recording. Open Kiv on the phone."},
        {R"({"sessionId":"a","state":"delayed"})", "Phone catching up", nullptr},
        {R"({"sessionId":"a","state":"phone_quiet","silenceSeconds":300})", "No word from phone 5 min", nullptr},
        {R"({"sessionId":"a","state":"ending"})", "Ending", nullptr},
        {R"({"sessionId":"a","state":"warming"})", "Reaching this computer",
         "No audio has reached this computer since the last chunk. Unlock the phone and open Kiv to reconnect."},
    };
    for (const StateCase& c : cases) {
        const MeetingAudioWatch watch = decoded(c.json);
        EXPECT_EQ(watch.rowValue(), QString::fromUtf8(c.value)) << c.json;
        // Without this guard a null caption would be compared as an empty string, and the delayed,
        // phone_quiet and ending cases would demand an empty caption.
        if (c.caption) {
            EXPECT_EQ(watch.panelCaption(utc, usEnglish), QString::fromUtf8(c.caption)) << c.json;
        }
    }
}

TEST(MeetingAudioWatch, theCaptionOfAStoppedCaptureNamesTheLastChunksTime) {
    const MeetingAudioWatch watch =
        decoded(R"({"sessionId":"a","state":"stopped","lastChunkAt":"2026-03-02T14:05:09Z"})");
    // 14:05 UTC reads as 2:05 on the 12-hour clock. The prefix stops there, leaving open how the
    // rest of the time is written.
    EXPECT_TRUE(watch.panelCaption(utc, usEnglish).startsWith("No audio has reached this computer since 2:05"))
        << watch.panelCaption(utc, usEnglish).toStdString();
}

struct NotificationCase {
    const char* json;
    const char* title;
    const char* body;
};

TEST(MeetingAudioWatch, notificationTextsSpeakOfYourPhoneAndFollowTheStateAndPauseReason) {
    // Minutes go through the same rounding as the row, so 150 s reads 3 min and 90 s reads 2 min.
    // "overflow" blames phone storage and "failed" a storage error, while "Quota" and a missing
    // reason share the general sentence. The unlisted state "warming" is worded like stopped.
    const QList<NotificationCase> cases{
        {R"({"sessionId":"a","state":"stopped","silenceSeconds":150})", "Meeting audio stopped reaching your computer",
         "No audio from your phone for 3 min. Unlock your phone and open Kiv to reconnect."},
        {R"({"sessionId":"a","state":"paused","silenceSeconds":60,"pauseReason":"overflow"})",
         "Meeting audio paused on your phone", "Phone storage paused the recording 1 min ago. Open Kiv on your phone."},
        {R"({"sessionId":"a","state":"paused","silenceSeconds":240,"pauseReason":"failed"})",
         "Meeting audio paused on your phone",
         "A storage error on your phone paused the recording 4 min ago. Open Kiv on your phone."},
        {R"({"sessionId":"a","state":"paused","pauseReason":"Quota"})", "Meeting audio paused on your phone",
         "Your phone paused the recording 1 min ago. Open Kiv on your phone."},
        {R"({"sessionId":"a","state":"paused"})", "Meeting audio paused on your phone",
         "Your phone paused the recording 1 min ago. Open Kiv on your phone."},
        {R"({"sessionId":"a","state":"warming","silenceSeconds":90})", "Meeting audio stopped reaching your computer",
         "No audio from your phone for 2 min. Unlock your phone and open Kiv to reconnect."},
    };
    for (const NotificationCase& c : cases) {
        const MeetingAudioWatch watch = decoded(c.json);
        EXPECT_EQ(watch.notificationTitle(), QString::fromUtf8(c.title)) << c.json;
        EXPECT_EQ(watch.notificationBody(), QString::fromUtf8(c.body)) << c.json;
    }
}

TEST(MeetingAudioWatch, theNotificationSubtitleNamesAWholeSecondStartTimeOnly) {
    const MeetingAudioWatch known =
        decoded(R"({"sessionId":"a","state":"stopped","startedAt":"2026-03-02T09:15:00Z"})");
    // An absent subtitle becomes an empty string here, so the check below fails with a message
    // instead of reading an empty optional.
    const QString subtitle = known.notificationSubtitle(utc, usEnglish).value_or(QString());
    EXPECT_TRUE(subtitle.startsWith("Meeting started 9:15") && subtitle.endsWith("AM")) << subtitle.toStdString();
    // Undecodable and missing start times must give no subtitle at all, which is different from an
    // empty one.
    for (const char* json : {R"({"sessionId":"a","state":"stopped","startedAt":"2026-03-02T09:15:00.250Z"})",
                             R"({"sessionId":"a","state":"stopped","startedAt":"2026-03-02 09:15:00"})",
                             R"({"sessionId":"a","state":"stopped"})"})
        EXPECT_EQ(decoded(json).notificationSubtitle(utc, usEnglish), std::nullopt) << json;
}

}  // namespace
