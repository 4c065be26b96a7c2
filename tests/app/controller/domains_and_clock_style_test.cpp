// The shared domain list (its load, derived fallback and save) and the stored clock style.
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "support-app/printers.h"

namespace {

class DomainsTest : public ControllerFixture {
protected:
    // Goes through model() each time, so after destroyModel() it builds a new model. A reference
    // kept from before would dangle.
    DomainOptionsState& domains() { return model().domains(); }
    // The cast is needed because domains() may build the model on first use and so cannot be
    // const.
    QStringList names() const {
        QStringList result;
        for (const DomainOption& option : const_cast<DomainsTest*>(this)->domains().domainOptions.get())
            result << option.name;
        return result;
    }
    static HelperResult listing(const JSONArray& domains) { return ScriptedHelperRunner::success({{"domains", domains}}); }
};

TEST_F(DomainsTest, aFailedOrEmptyLoadFillsAnEmptyListWithTheDerivedDomains) {
    // Two ways to get no options: a refused call, and a successful listing whose only entry has no
    // name.
    for (const HelperResult& result : {refusal("Could not reach the glasses server."), listing({JSONObject{}})}) {
        // Each round needs a fresh, empty list. The fallback of the first round would otherwise
        // count as filled, and the unforced load of the second would not call the helper.
        destroyModel();
        domains().loadDomains();
        EXPECT_EQ(helper.request(latestCall("domains")).timeoutSeconds, 15);
        answer("domains", result);
        EXPECT_EQ(domains().domainOptions.get(),
                  (QList<DomainOption>{{"personal", "Personal", "P"}, {"business", "Business", "B"}}));
    }
}

TEST_F(DomainsTest, aFilledListIsLoadedOnlyWhenForcedAndReplacedOnlyByOptions) {
    domains().loadDomains();
    answer("domains", listing({JSONObject{{"name", "loam"}, {"label", "Loam"}, {"abbr", "LM"}}}));
    EXPECT_EQ(domains().domainOptions.get(), (QList<DomainOption>{{"loam", "Loam", "LM"}}));
    bool ended = false;
    // With a filled list the callback runs before loadDomains() returns and no helper call is
    // made, so a caller waiting for the end is not left hanging.
    domains().loadDomains(false, [&] { ended = true; });
    EXPECT_TRUE(ended);
    EXPECT_EQ(callsOf("domains"), 1);
    domains().loadDomains(true);
    // A forced load that brings no options keeps "loam". The derived domains step in only when the
    // list is empty.
    answer("domains", listing({}));
    EXPECT_EQ(names(), QStringList{"loam"});
}

TEST_F(DomainsTest, savingSendsTheNamesAndKeepsTheListWhenTheReplyNamesNone) {
    // The outer optional tells whether the callback ran, the inner one holds the failure text.
    // Success is therefore a filled outer with an empty inner, not the same as no call at all.
    std::optional<std::optional<QString>> outcome;
    model().tasks().saveDomains({"work", "home"}, [&](std::optional<QString> failure) { outcome = failure; });
    const HelperRequest& request = helper.request(latestCall("set-domains"));
    EXPECT_EQ(request.arguments, (QStringList{"set-domains", "--name", "work", "--name", "home"}));
    EXPECT_EQ(request.timeoutSeconds, 30);
    EXPECT_FALSE(request.standardInput);
    answer("set-domains", listing({JSONObject{{"name", "work"}}, JSONObject{{"name", "home"}}}));
    EXPECT_EQ(names(), (QStringList{"work", "home"}));
    EXPECT_EQ(outcome, std::optional<std::optional<QString>>(std::optional<QString>()));

    model().tasks().saveDomains({"x"}, [&](std::optional<QString> failure) { outcome = failure; });
    answer("set-domains", refusal("Tasks file busy, try again"));
    EXPECT_EQ(model().tasks().tasksError.get(), "Tasks file busy, try again");
    // The callback gets the same text that the shared tasks error shows.
    EXPECT_EQ(outcome, std::optional<std::optional<QString>>(QString("Tasks file busy, try again")));

    model().tasks().saveDomains({"y"});
    // A reply without names still counts as success: it clears the earlier error, but the list
    // stays as it was and does not become "y".
    answer("set-domains", listing({}));
    EXPECT_EQ(names(), (QStringList{"work", "home"}));
    EXPECT_FALSE(model().tasks().tasksError.get());
}

TEST_F(DomainsTest, thePickersOfferAllThenTheMonthsDomainsAndForSearchTheOptionsToo) {
    EXPECT_EQ(domains().libraryDomainOptions(), QStringList{"all"});
    EXPECT_EQ(domains().librarySearchDomainOptions(), QStringList{"all"});
    QList<LibraryMeeting> rows;
    // Five rows give three domains: the empty one is left out and the second "work" is a
    // duplicate. "Work" stays separate because case counts, and it sorts before the lower-case
    // names.
    for (const char* domain : {"work", "home", "", "work", "Work"})
        rows << *LibraryMeeting::decode(JSONObject{{"filename", "a.md"}, {"month", "2026-03"}, {"domain", domain}});
    model().meetingLibrary().libraryMeetings.set(rows);
    domains().domainOptions.set({DomainOption::derived("personal"), DomainOption::derived("work")});
    EXPECT_EQ(domains().libraryDomainOptions(), (QStringList{"all", "Work", "home", "work"}));
    // The options add only "personal", since "work" is already among the months' domains. "all"
    // stays in front, outside the sorting.
    EXPECT_EQ(domains().librarySearchDomainOptions(), (QStringList{"all", "Work", "home", "personal", "work"}));
}

using ClockStyleStateTest = ControllerFixture;

TEST_F(ClockStyleStateTest, startsFromTheStoredStyleAndStoresOnlyAChange) {
    preferences.setString(clock_style::defaultsKey, "twentyFourHour");
    AppearancePreferences& appearance = model().appearance();
    EXPECT_EQ(appearance.clockStyle.get(), ClockStyle::twentyFourHour);
    // The model has already read the style, so removing the key leaves its value alone and makes
    // any later write visible.
    preferences.remove(clock_style::defaultsKey);
    appearance.setClockStyle(ClockStyle::twentyFourHour);
    EXPECT_FALSE(preferences.contains(clock_style::defaultsKey)) << "choosing the current style stores nothing";
    appearance.setClockStyle(ClockStyle::twelveHour);
    EXPECT_EQ(preferences.stringValue(clock_style::defaultsKey), "twelveHour");
}

}  // namespace
