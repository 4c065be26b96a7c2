// Reading the update feed: its address, its fetch and the members that decide an update.

#include "updates/update_feed.h"

#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "frame/test_home.h"
#include "http/url_parts.h"
#include "updates/outside_https.h"
#include "updates/update_addresses.h"

namespace {

// Gets the feed from an address to typed members in separate steps: appcastSource picks the
// address, fetchAppcast has it judged by acceptedUpdateAddress before reading a file or sending a
// request, and parseAppUpdateFeed takes the members out. A failed fetch yields no document, while
// a document with bad members still yields a feed with those parts empty. The notice and the
// listing are each all or nothing: one missing required member drops the whole part.
std::optional<AppUpdateNotice> feedNotice(const nlohmann::json* notice) {
    auto id = stringMember(notice, "id");
    auto title = stringMember(notice, "title");
    auto body = stringMember(notice, "body");
    if (!id || !title || !body) return std::nullopt;
    return AppUpdateNotice{*id, *title, *body, integerValuedMember(notice, "minBuild").value_or(0)};
}

// The optional members do not decide completeness: a listing without sha256 is still returned, and
// its absence is left for the caller to judge.
std::optional<AppUpdateListing> feedListing(const nlohmann::json* stable) {
    auto version = stringMember(stable, "version");
    auto build = integerValuedMember(stable, "build");
    auto url = stringMember(stable, "url");
    if (!version || !build || !url) return std::nullopt;
    return AppUpdateListing{*version,
                            *build,
                            *url,
                            stringMember(stable, "sha256"),
                            stringMember(stable, "notes"),
                            stringMember(stable, "minMacOS")};
}

// Only the text is folded to lower case, so the prefix must be given in lower case: "HTTPS:"
// matches "https:". Folding by ASCII range keeps the result independent of the locale.
bool hasCaseInsensitivePrefix(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

AppUpdateFeed parseAppUpdateFeed(const nlohmann::json& document) {
    AppUpdateFeed feed;
    if (!document.is_object()) return feed;
    // The three parts are read independently, so a broken listing hides neither the notice nor the
    // switch.
    feed.notice = feedNotice(objectMember(&document, "notice"));
    // Comparing with true makes a missing switch the same as false: updating is paused only by an
    // explicit true.
    feed.killSwitch = boolMember(objectMember(&document, "killSwitch"), "disableAutoUpdate") == true;
    feed.stable = feedListing(objectMember(objectMember(&document, "channels"), "stable"));
    return feed;
}

std::string appcastSource(const CommandArguments& args, const Environment& environment) {
    if (auto given = args.option("--appcast-url")) return *given;
    if (auto variable = environmentValue(environment, update_addresses::appcastVariable)) return *variable;
    return update_addresses::defaultAppcastURL;
}

std::optional<UpdateAddress> acceptedUpdateAddress(const KivControlHelper& helper, const std::string& address,
                                                   UpdateAddressUse use) {
    auto parts = parseURL(address);
    if (!parts) return std::nullopt;
    // The feed's scheme is compared as written: "HTTPS:" is not taken for its secure address.
    const bool writtenAsHTTPS = use == UpdateAddressUse::archive ? hasCaseInsensitivePrefix(address, "https:")
                                                                 : address.starts_with("https:");
    if (parts->scheme == "https" && writtenAsHTTPS) {
        // The address is passed on as it was given, not rebuilt from its parsed parts.
        return UpdateAddress{UpdateAddress::Kind::https, address};
    }
    if (parts->scheme == "file" && hasCaseInsensitivePrefix(address, "file:") && honouredTestHome(helper.environment())) {
        // A file address that yields no path falls through to the refusal below.
        if (auto path = fileURLPath(address)) return UpdateAddress{UpdateAddress::Kind::file, *path};
    }
    return std::nullopt;
}

std::optional<nlohmann::json> fetchAppcast(const KivControlHelper& helper, const std::string& address, int timeout) {
    auto accepted = acceptedUpdateAddress(helper, address);
    if (!accepted) return std::nullopt;
    std::optional<nlohmann::json> document;
    if (accepted->kind == UpdateAddress::Kind::file) {
        document = readJSONFile(accepted->location);
    } else {
        auto response = fetchOutsideHTTPS(helper, {accepted->location, timeout, {}, appcastMaxBytes, true});
        // An empty body is treated like a failed request, before parsing is tried.
        if (!response || response->status != 200 || !response->data || response->data->empty()) return std::nullopt;
        document = parseBoundedJSON(*response->data);
    }
    // Both branches meet here, so a test file must also hold a JSON object; an array counts as
    // unreadable.
    if (!document || !document->is_object()) return std::nullopt;
    return document;
}
