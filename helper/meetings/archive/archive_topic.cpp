/*
 * Derives a short topic for a chat from the words its user repeats most. Content with the role
 * "user" is lower-cased, split into words, filtered by length and stopwords, and counted. The most
 * frequent words are then joined, with ties going to the word that appeared first.
 */
#include "meetings/archive/archive_topic.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "json/reply_members.h"
#include "text/unicode_text.h"

// Built once, on the first call, and shared by reference afterwards. Entries must be lower case,
// because archiveChatTopic looks up lower-cased words. It also drops words under four graphemes
// before the lookup, so the shorter entries have no effect there.
const std::unordered_set<std::string>& archiveTopicStopwords() {
    static const std::unordered_set<std::string> words = {
        "alright", "okay", "right", "well", "hey", "please", "thanks", "yeah", "yes", "no", "want", "need", "like",
        "just", "going", "gonna", "let", "lets", "make", "made", "give", "given", "take", "look", "looking", "looked",
        "know", "think", "thing", "things", "that", "this", "these", "those", "there", "here", "then", "than", "with",
        "from", "into", "onto", "over", "about", "after", "before", "through", "have", "has", "had", "been", "was",
        "were", "are", "is", "am", "be", "being", "and", "but", "for", "the", "you", "your", "yours", "our", "ours",
        "their", "can", "could", "would", "should", "will", "shall", "may", "might", "must", "what", "when", "where",
        "which", "who", "whom", "why", "how", "all", "any", "some", "one", "two", "get", "got", "put", "run", "ran",
        "see", "saw", "say", "said", "tell", "told", "ask", "asked", "come", "came", "back", "also", "very", "really",
        "quick", "quickly", "actually", "basically", "kind", "sort", "little", "bit", "more", "most", "much", "many",
        "now", "today", "tomorrow", "yesterday", "still", "even", "only", "out", "off", "down", "again", "because",
        "does", "did", "doing", "done", "not", "dont", "cant", "wont", "its", "his", "her", "him", "she", "they",
        "them", "weve", "ive", "ill", "lot", "way", "able", "undefined", "inside", "against", "recently", "using",
        "around", "something", "anything", "everything", "someone", "another", "however", "though", "while", "since",
        "until", "during", "without", "within", "across", "between", "maybe", "perhaps", "probably", "definitely",
        "essentially", "literally", "obviously", "honestly", "sure", "fine", "nice", "great", "better", "best",
        "worse", "worst", "first", "last", "next", "other", "others", "same", "different", "whole", "full", "part",
        "instead", "rather", "already", "always", "never", "sometimes", "often"};
    return words;
}

// Returns at most limit words, and an empty string when no word qualifies. For "budget review
// budget" and a limit of at least 2, budget has count 2 and rank 0, review has count 1 and rank 1,
// and the result is "budget · review".
std::string archiveChatTopic(const nlohmann::json& exchanges, std::size_t limit) {
    struct TopicWord {
        std::size_t count = 0;
        // Order of first appearance, starting at 0. No two words share a rank, so the sort below
        // has a single possible result.
        std::size_t rank = 0;
    };
    std::unordered_map<std::string, TopicWord> words;
    if (exchanges.is_array()) {
        for (const nlohmann::json& exchange : exchanges) {
            if (stringMember(&exchange, "role") != "user") continue;
            const auto content = stringMember(&exchange, "content");
            if (!content) continue;
            // Hyphens do not split, so "follow-up" stays one word, while digits and apostrophes
            // do: "don't" becomes "don" and "t", both too short to count.
            const auto tokens = unicode_text::splitAtGraphemes(
                unicode_text::lowercased(*content),
                [](std::string_view grapheme) { return grapheme != "-" && !unicode_text::isLetter(grapheme); });
            for (std::string token : tokens) {
                const std::size_t first = token.find_first_not_of('-');
                // The token held only hyphens, or nothing at all.
                if (first == std::string::npos) continue;
                token = token.substr(first, token.find_last_not_of('-') - first + 1);
                if (unicode_text::graphemeCount(token) < 4 || archiveTopicStopwords().contains(token)) continue;
                // Read before the insertion, so the first new word gets 0. For a word already
                // present try_emplace keeps the stored entry, and only its count goes up.
                const std::size_t nextRank = words.size();
                words.try_emplace(std::move(token), TopicWord{0, nextRank}).first->second.count += 1;
            }
        }
    }
    // The map has no useful order, so its entries are copied into a vector that can be sorted.
    std::vector<std::pair<std::string, TopicWord>> ordered(words.begin(), words.end());
    std::sort(ordered.begin(), ordered.end(), [](const auto& left, const auto& right) {
        return left.second.count != right.second.count ? left.second.count > right.second.count
                                                       : left.second.rank < right.second.rank;
    });
    std::string topic;
    for (std::size_t index = 0; index < std::min(limit, ordered.size()); ++index) {
        if (index > 0) topic += " · ";
        topic += ordered[index].first;
    }
    return topic;
}
