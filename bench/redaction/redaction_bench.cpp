// Times credential redaction over texts of the same size, dense with credentials beside one
// credential in prose, medians of several alternating runs in one process:
//   1. 1 MiB of "KIV_API_TOKEN=x " lines (a pasted .env or log) against 1 MiB of prose holding one
//      such assignment;
//   2. 1 MiB of lines cycling through every kind of credential (tokens, headers, Anthropic and
//      OpenAI keys, bearer credentials) against 1 MiB of prose holding one of each.
// Each is redacted whole (`redactSecrets`, what a search reads) and as a clipped turn's start
// (`redactedLead` at 8,000 characters, what a detail shows). Target: at most 2 times the time per
// byte of the text with one credential, whatever the number of matches.
// usage: kiv-redaction-bench [RUNS]   (default: the environment's RUNS, else 15)

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "alternating_medians.h"
#include "bench_report.h"
#include "text/redaction.h"

namespace {

constexpr std::size_t kTextBytes = 1024 * 1024;
constexpr double kTarget = 2.0;
constexpr std::size_t kTurnChars = 8000;

// `pieces` repeated in turn until the text holds `kTextBytes` bytes.
std::string filled(const std::vector<std::string>& pieces) {
    std::string text;
    text.reserve(kTextBytes + 256);
    for (std::size_t index = 0; text.size() < kTextBytes; ++index) text += pieces[index % pieces.size()];
    text.resize(kTextBytes);
    return text;
}

// Prose of `kTextBytes` with `credentials` after its first sentence, within the start that a
// clipped turn reads.
std::string proseHolding(const std::string& credentials) {
    const std::string sentence = "The parser reads each line of the transcript and keeps the turns a reply can use. ";
    std::string text = filled({sentence});
    text.replace(sentence.size(), credentials.size(), credentials);
    return text;
}

const std::string kKey = "Zq7Xw2Lp9Rt4Vn6Bm1Kc3Hd8";
const std::vector<std::string> kEveryKind{
    "KIV_API_TOKEN=" + kKey + "\n",         "KIV_GLASSES_TOKEN = " + kKey + "\n", "sk-ant-api03-" + kKey + "\n",
    "sk-" + kKey + "\n",                    "sk-proj-" + kKey + "\n",             "Authorization: Bearer " + kKey + "\n",
    "x-kiv-token: " + kKey + "\n"};

std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) text += piece;
    return text;
}

// Keeps the optimiser from dropping the work.
volatile std::size_t sink = 0;

bool compare(int runs, const char* name, const std::string& dense, const std::string& sparse) {
    const auto [denseWhole, sparseWhole] = alternatingMedians(
        runs, [&] { sink = sink + redactSecrets(dense).size(); }, [&] { sink = sink + redactSecrets(sparse).size(); });
    const auto [denseLead, sparseLead] = alternatingMedians(
        runs, [&] { sink = sink + redactedLead(dense, kTurnChars).size(); },
        [&] { sink = sink + redactedLead(sparse, kTurnChars).size(); });
    std::printf("%s: %zu bytes each\n", name, dense.size());
    const bool whole = reportAgainstBaseline("  redactSecrets, dense", denseWhole, "one credential", sparseWhole, kTarget);
    const bool lead = reportAgainstBaseline("  redactedLead (8,000 characters), dense", denseLead, "one credential",
                                            sparseLead, kTarget);
    return whole && lead;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = benchRuns(argc, argv);
    compare(runs, "token assignments", filled({"KIV_API_TOKEN=x "}), proseHolding("KIV_API_TOKEN=x "));
    compare(runs, "every kind of credential", filled(kEveryKind), proseHolding(joined(kEveryKind)));
    return 0;
}
