#include "meetings/archive/semantic_search_command.h"

#include <algorithm>

#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "process/child_process.h"
#include "process/tool_lookup.h"
#include "records/record_file.h"
#include "meetings/archive/archive_text.h"
#include "meetings/archive/semantic_prompt.h"
#include "meetings/archive/semantic_search_ledger.h"
#include "meetings/archive/semantic_topics.h"
#include "server_answers/authorized_server_call.h"
#include "sessions/commands/list/session_list_commands.h"
#include "pairing/server_text_redaction.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

using nlohmann::json;

constexpr double semanticToolTimeout = 90;
constexpr int semanticIndexTimeout = 30;
constexpr std::size_t semanticWhyLength = 80;

bool semanticSearchEnabled(const KivControlHelper& helper, const CommandArguments& args) {
    return args.flag("--enabled") || environmentValue(helper.environment(), "KIV_CONTROL_SEMANTIC_SEARCH") == "1";
}

// The paused and capped replies; true when one was given. The breaker is asked before the cap.
bool emitSemanticRefusal(const KivControlHelper& helper, const SemanticLedger& ledger) {
    if (ledger.failures >= semanticBreakerThreshold) {
        helper.emit(true, "Search by meaning is paused after repeated failures.",
                    {{"state", "breaker_open"}, {"hits", json::array()}});
        return true;
    }
    if (ledger.used >= semanticDailyCap) {
        helper.emit(true, "Search by meaning has used its " + std::to_string(semanticDailyCap) + " runs for today.",
                    {{"state", "capped"}, {"hits", json::array()}, {"used", ledger.used}});
        return true;
    }
    return false;
}

// The index's days that name an archive date; any other text never reaches a route, the cache
// or the prompt.
std::vector<std::string> semanticArchiveDates(const KivControlHelper& helper, const std::string& token) {
    HTTPRequestOptions options;
    options.token = token;
    options.timeout = semanticIndexTimeout;
    const auto answer = localServerRequest(helper, "/api/archive", options);
    const json* body = answer && answer->status == 200 && answer->body && answer->body->is_object()
                           ? &*answer->body
                           : nullptr;
    const json* archives = objectListMember(body, "archives");
    if (archives == nullptr) throw HelperError("Could not read the archive index.");
    std::vector<std::string> dates;
    for (const json& day : *archives) {
        const auto date = stringMember(&day, "date");
        if (date && isArchiveDateString(*date)) dates.push_back(*date);
    }
    return dates;
}

// The tool's items: nothing when it failed or its output holds no JSON array of objects only.
std::optional<json> semanticAnswerItems(const CommandResult& result) {
    if (result.code != 0) return std::nullopt;
    const auto arrayText = firstJSONArray(result.output);
    if (!arrayText) return std::nullopt;
    auto items = parseBoundedJSON(*arrayText);
    if (!items || !isObjectArray(&*items)) return std::nullopt;
    return items;
}

// Runs the tool with the prompt on standard input: one argument could carry at most 128 KiB.
// A run that fails on its own is counted as a failure before the error ends the command.
CommandResult runSemanticTool(const KivControlHelper& helper, const std::string& claude, const std::string& prompt,
                              const SemanticLedger& ledger) {
    ExecuteOptions options;
    options.timeout = semanticToolTimeout;
    options.standardInput = prompt;
    try {
        return runProgram(helper, claude, {"-p", "--model", semanticModel}, options);
    } catch (const std::exception& error) {
        writeSemanticLedger(helper, {ledger.day, ledger.used, ledger.failures + 1});
        throw HelperError(std::string("Search by meaning failed: ") + error.what());
    }
}

// One hit for an item that names a day of the index whose chats hold exchanges; nothing otherwise.
// The tool's reason may echo the server's texts it was given, so it is masked whole before its cut.
std::optional<json> semanticHit(const KivControlHelper& helper, const ServerTextRedaction& redaction, const json& item,
                                const std::vector<std::string>& dates, const std::string& token) {
    const auto date = stringMember(&item, "date");
    if (!date || std::find(dates.begin(), dates.end(), *date) == dates.end()) return std::nullopt;
    const auto chats = semanticDayChats(helper, *date, token);
    if (!chats) return std::nullopt;
    const bool anyExchange = std::any_of(chats->begin(), chats->end(), [](const json& chat) {
        const json* exchanges = objectListMember(&chat, "exchanges");
        return exchanges != nullptr && !exchanges->empty();
    });
    if (!anyExchange) return std::nullopt;
    return json{{"date", *date},
                {"why", unicode_text::graphemePrefix(redaction.text(stringMember(&item, "why").value_or("")), semanticWhyLength)},
                {"chatCount", chats->size()}};
}

}  // namespace

void emitArchiveSemantic(const KivControlHelper& helper, const CommandArguments& args) {
    const auto option = args.textOption("--q");
    const std::string query = trimWhitespaceAndNewlines(option.value_or(""));
    if (unicode_text::graphemeCount(query) < 2) throw HelperError("Type at least two characters to search.");
    if (!semanticSearchEnabled(helper, args)) {
        helper.emit(true, "Search by meaning is off.", {{"state", "disabled"}, {"hits", json::array()}});
        return;
    }
    // A first look without the lock spares a paused or capped run every server call; the count
    // that decides is read again under the lock below.
    if (emitSemanticRefusal(helper, semanticLedger(helper))) return;

    const std::string token = speakerReviewToken(helper);
    const std::vector<std::string> dates = semanticArchiveDates(helper, token);
    const auto summaries = semanticTopics(helper, dates, token);
    std::vector<SemanticDay> days;
    for (const std::string& date : dates) {
        const auto found = summaries.find(date);
        if (found != summaries.end() && !found->second.empty()) days.push_back({date, found->second});
    }
    if (days.empty()) {
        helper.emit(true, "Nothing is archived yet.", {{"state", "ready"}, {"hits", json::array()}});
        return;
    }
    const std::string prompt = semanticPrompt(query, days);
    const auto claude = findExecutable(helper, "claude");
    if (!claude) throw HelperError("The claude CLI is not installed.");

    json items;
    std::int64_t used = 0;
    {
        SemanticLedgerLock lock(helper);
        const SemanticLedger ledger = semanticLedger(helper);
        if (emitSemanticRefusal(helper, ledger)) return;
        const auto answer = semanticAnswerItems(runSemanticTool(helper, *claude, prompt, ledger));
        if (!answer) {
            writeSemanticLedger(helper, {ledger.day, ledger.used, ledger.failures + 1});
            helper.emit(true, "Search by meaning could not read its own answer.",
                        {{"state", "unparseable"}, {"hits", json::array()}});
            return;
        }
        used = ledger.used + 1;
        writeSemanticLedger(helper, {ledger.day, used, 0});
        items = *answer;
    }

    const ServerTextRedaction redaction(helper);
    json hits = json::array();
    for (std::size_t index = 0; index < std::min(items.size(), semanticMaxCandidates); ++index) {
        if (auto hit = semanticHit(helper, redaction, items[index], dates, token)) hits.push_back(std::move(*hit));
    }
    const std::string message =
        hits.empty() ? "No day related to that." : std::to_string(hits.size()) + " day(s) related";
    helper.emit(true, message, {{"state", "ready"}, {"hits", hits}, {"used", used}, {"cap", semanticDailyCap}});
}
