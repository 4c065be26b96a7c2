// The morning brief settings: reading a reply (one table of the malformed members), the patch of
// untouched settings, the next-run label and a run's sections label.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/settings/morning_brief_settings.h"
#include "support-app/printers.h"

namespace {

// Only the top level is split into members. Text that is not a JSON object gives no members, so
// decoding then sees an empty reply.
JSONObject fromJson(const char* text) {
    JSONObject members;
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(text)).object();
    for (auto entry = object.begin(); entry != object.end(); ++entry)
        members.insert(entry.key(), JSONValue::fromJson(entry.value()));
    return members;
}

// Sound and malformed members are mixed on purpose, and the reading test and the patch test both
// use this text. A change here has to be followed through the expectations of both.
const char* const fullReply = R"({
  "config": {"enabled": true, "time": "07:00", "timezone": "Europe/Berlin", "days": [1, 2, 3],
             "model": null, "closingInstruction": "Be brief.", "updatedAt": "2026-01-04T20:00:00Z",
             "extra": "ignored",
             "sources": [{"id": "weather", "enabled": true, "options": {"days": 3, "ratio": 0.5, "city": "Berlin",
                          "nested": {"a": [1, 2.5]}}, "note": "ignored"},
                         {"id": "news", "enabled": 1}, {"enabled": true}, "junk"]},
  "sources": [{"id": "weather", "label": "Weather", "options": {
                  "zeta": {"type": "boolean"}, "alpha": {"type": "integer", "min": 1.9, "max": 14, "default": 3},
                  "bad": "text", "untyped": {"label": "x"}}},
              {"id": "news", "options": ["a"]}, {"label": "no id"}],
  "status": {"nextRunAt": "2026-01-05T06:00:00.000Z", "gate": "durable_jobs_off"},
  "runs": [{"id": "r1", "status": "completed", "globalMsgNum": 42.7, "error": "flat",
            "sections": [{"id": "s1", "state": "present"}, {"label": "no id"}]},
           {"id": "r2", "error": {"message": "Timed out"}}],
  "coverage": {"sources": [{"id": "weather", "state": "ready", "summary": "first"},
                           {"id": "weather", "summary": "second"},
                           {"id": "news", "state": "unavailable", "summary": ""}]}
})";

TEST(MorningBriefSettingsTest, readsAReplyAndDropsOrDefaultsWhatIsMalformed) {
    const std::optional<MorningBriefSettings> settings = MorningBriefSettings::decode(fromJson(fullReply));
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->enabled);
    EXPECT_EQ(settings->days, (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(settings->model, std::nullopt);
    // Four entries come in; the one without an id and the plain string are dropped.
    ASSERT_EQ(settings->sources.size(), 2);
    EXPECT_FALSE(settings->sources[1].enabled) << "a number is no source switch";
    // The catalog entry without an id is dropped, while news stays although its options are an
    // array.
    ASSERT_EQ(settings->catalog.size(), 2);
    const MorningBriefSettings::SourceSpec weather = *settings->spec("weather");
    // Of four options two remain: "bad" is not an object and "untyped" has no type. The remaining
    // two come in key order, so alpha precedes zeta although the reply lists zeta first.
    ASSERT_EQ(weather.options.size(), 2);
    EXPECT_EQ(weather.options[0].key, "alpha");
    // The lower bound 1.9 is cut to a whole number, not rounded to 2.
    EXPECT_EQ(weather.options[0].min, 1);
    // An option without a label shows its key, just as the news source shows its id.
    EXPECT_EQ(weather.options[1].label, "zeta");
    EXPECT_EQ(weather.options[1].defaultValue.kind(), JSONValue::Kind::null);
    EXPECT_TRUE(settings->spec("news")->options.isEmpty());
    EXPECT_EQ(settings->spec("news")->label, "news");
    // Source ids are looked up with their exact case.
    EXPECT_FALSE(settings->spec("Weather"));
    EXPECT_EQ(settings->gate, "durable_jobs_off");
    // The reply names no zone in its status, and the configured one is expected here.
    EXPECT_EQ(settings->serverTimezone, "Europe/Berlin");
    ASSERT_EQ(settings->runs.size(), 2);
    EXPECT_EQ(settings->runs[0].globalMsgNum, 42);
    // The error message is read from an object's "message"; the flat text of the first run gives
    // none, and the run itself is kept.
    EXPECT_EQ(settings->runs[0].errorMessage, std::nullopt);
    EXPECT_EQ(settings->runs[0].sections.size(), 1);
    EXPECT_EQ(settings->runs[1].errorMessage, "Timed out");
    // The second run has neither status nor trigger, so both take their defaults.
    EXPECT_EQ(settings->runs[1].status, "unknown");
    EXPECT_EQ(settings->runs[1].trigger, "scheduled");
    // Weather is listed twice and counts once, and news, whose summary is empty, is left out.
    EXPECT_EQ(settings->coverage.size(), 1);
    EXPECT_EQ(settings->coverage["weather"].summary, "second");
    // The later weather entry replaces the earlier one whole. It has no state of its own, so it
    // gets the default and not the "ready" of the first.
    EXPECT_EQ(settings->coverage["weather"].state, "runtime");
}

TEST(MorningBriefSettingsTest, configurationMembersFallBackOneByOne) {
    struct Case {
        const char* config;
        bool readable;
        bool enabled;
        QList<qint64> days;
    };
    // The main switch stays on unless the reply holds a real false, so 1 and "false" both mean on;
    // a source's switch works the other way. Days keep their numbers cut toward zero, 3.9 to 3 and
    // -2.5 to -2, and lose text and null. Without a readable time and zone there are no settings
    // at all.
    const Case cases[] = {
        {R"({"time": "07:00", "timezone": "UTC", "enabled": 1})", true, true, {}},
        {R"({"time": "07:00", "timezone": "UTC", "enabled": "false"})", true, true, {}},
        {R"({"time": "07:00", "timezone": "UTC", "enabled": false, "days": [1, "2", 3.9, null, -2.5]})", true, false,
         {1, 3, -2}},
        {R"({"time": 7, "timezone": "UTC"})", false, true, {}},
        {R"({"time": "07:00"})", false, true, {}},
        {R"("config")", false, true, {}},
    };
    for (const Case& entry : cases) {
        const std::optional<MorningBriefSettings> settings =
            MorningBriefSettings::decode(fromJson((QByteArray(R"({"config": )") + entry.config + "}").constData()));
        ASSERT_EQ(settings.has_value(), entry.readable) << entry.config;
        // A case that must not be readable ends here, as there is nothing further to compare.
        if (!settings) continue;
        EXPECT_EQ(settings->enabled, entry.enabled) << entry.config;
        EXPECT_EQ(settings->days, entry.days) << entry.config;
        // These replies carry no status, so the gate takes its default.
        EXPECT_EQ(settings->gate, "ready");
        EXPECT_EQ(settings->serverTimezone, "UTC");
    }
}

TEST(MorningBriefSettingsTest, anUntouchedPatchCarriesBackTheConfigurationItReads) {
    const MorningBriefSettings settings = *MorningBriefSettings::decode(fromJson(fullReply));
    const QByteArray written = QJsonDocument(QJsonObject::fromVariantMap(settings.patch())).toJson(QJsonDocument::Compact);
    // Leaves out what the patch must not send back: updatedAt, the unknown "extra" and the
    // source's "note". News goes out as it was read, with its switch off and empty options, and
    // the null model is sent explicitly.
    const QJsonObject expected = QJsonDocument::fromJson(R"({
      "enabled": true, "time": "07:00", "timezone": "Europe/Berlin", "days": [1, 2, 3], "model": null,
      "closingInstruction": "Be brief.",
      "sources": [{"id": "weather", "enabled": true, "options": {"days": 3, "ratio": 0.5, "city": "Berlin",
                   "nested": {"a": [1, 2.5]}}},
                  {"id": "news", "enabled": false, "options": {}}]})")
                                     .object();
    // Comparing parsed objects makes the order of the members irrelevant.
    EXPECT_EQ(QJsonDocument::fromJson(written).object(), expected);
    // The written text is checked too, since comparing objects does not show how a number was
    // written. The list of days starts with a bracket, so this finds only the weather option.
    EXPECT_TRUE(written.contains(R"("days":3)")) << "whole numbers go as integers: " << written.toStdString();
    EXPECT_FALSE(written.contains("updatedAt"));
}

TEST(MorningBriefSettingsTest, theNextRunLabelNeedsFractionalSecondsAndUsesTheConfiguredZone) {
    MorningBriefSettings settings;
    settings.timezone = QStringLiteral("America/New_York");
    // A fixed locale keeps the weekday and the AM/PM marks the same on every machine.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        std::optional<QString> stamp;
        std::optional<QString> label;
    };
    // New York is five hours behind UTC in January, so 12:00 UTC reads 7:00 AM. The stamp
    // 13:30:00.5+01:00 is 12:30 UTC and reads 7:30 AM; one fractional digit is enough. Without a
    // fraction the same instant gives no label.
    const Case cases[] = {
        {"2026-01-05T12:00:00.000Z", "Mon 7:00 AM"},
        {"2026-01-05T12:00:00Z", std::nullopt},
        {"2026-01-05T13:30:00.5+01:00", "Mon 7:30 AM"},
        {"next monday", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& entry : cases) {
        settings.nextRunAt = entry.stamp;
        EXPECT_EQ(settings.nextRunLabel(english), entry.label) << entry.stamp.value_or("(absent)").toStdString();
    }
    settings.timezone = QStringLiteral("Not/AZone");
    settings.nextRunAt = QStringLiteral("2026-01-05T12:00:00.000Z");
    // Only the presence of a label is checked, because its text depends on the zone of the machine
    // running the test.
    EXPECT_TRUE(settings.nextRunLabel(english)) << "an unknown zone falls back to the system's";
}

TEST(MorningBriefSettingsTest, theSectionsLabelCountsPresentSectionsAndNamesMissingOnes) {
    using Outcome = MorningBriefSettings::SectionOutcome;
    struct Case {
        const char* status;
        QList<Outcome> sections;
        std::optional<QString> label;
    };
    // The total decides between "section" and "sections", and only "present" counts as delivered.
    // Missing and unavailable sections are named in lower case, at most two: with four undelivered
    // the label names weather and news and adds "+2". A pending section is neither counted nor
    // named. A failed run, or one without sections, has no label.
    const Case cases[] = {
        {"completed", {{"a", "A", "present"}, {"b", "B", "present"}, {"c", "C", "present"}}, "3 of 3 sections"},
        {"completed", {{"a", "A", "missing"}}, "0 of 1 section \u00B7 a not delivered"},
        {"completed", {{"a", "A", "pending"}}, "0 of 1 section"},
        {"completed",
         {{"p", "P", "present"}, {"w", "Weather", "unavailable"}, {"n", "News", "missing"}},
         "1 of 3 sections \u00B7 weather, news not delivered"},
        {"completed",
         {{"p", "P", "present"},
          {"w", "Weather", "missing"},
          {"n", "News", "missing"},
          {"c", "Calendar", "unavailable"},
          {"m", "Mail", "missing"}},
         "1 of 5 sections \u00B7 weather, news +2 not delivered"},
        {"failed", {{"a", "A", "present"}}, std::nullopt},
        {"completed", {}, std::nullopt},
    };
    for (const Case& entry : cases) {
        MorningBriefSettings::Run run;
        run.status = entry.status;
        run.sections = entry.sections;
        EXPECT_EQ(run.sectionsLabel(), entry.label);
    }
}

}  // namespace
