// The inline scanner: slices, a delimiter stack for emphasis and a bracket stack for links, then runs.
#include "design/markdown/kiv_markdown_inline.h"

#include "design/markdown/kiv_markdown_chars.h"
#include "design/markdown/kiv_markdown_inline_syntax.h"

#include <algorithm>
#include <array>
#include <vector>

namespace KivMarkdownInline {

using namespace KivMarkdownInlineSyntax;

namespace {

constexpr int kNoIndex = -1;
constexpr qsizetype kMaxTildeRun = 2;

// A slice of the source that is visible in the result. Markup characters are left out by
// slicing around them, or by shrinking a marker run's slice as its markers are used up.
struct Node {
    qsizetype start = 0;
    qsizetype length = 0;
    bool code = false;
    int link = kNoIndex;
};

// A run of "*", "_" or "~" that may still open or close emphasis; a doubly linked list in insertion order.
struct Delimiter {
    QChar marker;
    int node = kNoIndex;
    qsizetype count = 0;
    qsizetype originalCount = 0;
    bool canOpen = false;
    bool canClose = false;
    int previous = kNoIndex;
    int next = kNoIndex;
};

struct Bracket {
    int node = kNoIndex;
    int delimiterBottom = kNoIndex; // delimiters after this one belong to the bracket's text
    bool image = false;
};

// The nodes strictly between two marker nodes carry the intent.
struct Span {
    int fromNode;
    int toNode;
    int intentSlot;
};

constexpr std::array<KivMarkdownInlineIntent, 3> kSpanIntents = {
    KivMarkdownInlineIntent::emphasized, KivMarkdownInlineIntent::stronglyEmphasized,
    KivMarkdownInlineIntent::strikethrough};
constexpr int kEmphasisSlot = 0;
constexpr int kStrongSlot = 1;
constexpr int kStrikethroughSlot = 2;

int markerIndex(QChar marker)
{
    return marker == u'*' ? 0 : marker == u'_' ? 1 : 2;
}

bool isSpecial(char16_t unit)
{
    switch (unit) {
    case u'\\': case u'`': case u'*': case u'_': case u'~': case u'[': case u']': case u'!': case u'<':
        return true;
    default:
        return false;
    }
}

class InlineScanner {
public:
    explicit InlineScanner(QStringView text) : text_(text), backticks_(text) {}

    KivMarkdownAttributedText attributed()
    {
        scan();
        processEmphasis(kNoIndex);
        return buildRuns();
    }

private:
    void scan()
    {
        qsizetype position = 0;
        while (position < text_.size())
            position = isSpecial(text_[position].unicode()) ? scanMarkup(position) : position + 1;
        flushText(text_.size());
    }

    // Returns where scanning goes on. Recognised markup first flushes the plain text before it
    // and moves the text start past itself; unrecognised markup stays in the running text.
    qsizetype scanMarkup(qsizetype position)
    {
        switch (text_[position].unicode()) {
        case u'\\':
            return scanBackslash(position);
        case u'`':
            return scanCodeSpan(position);
        case u'!':
            if (position + 1 >= text_.size() || text_[position + 1] != u'[')
                return position + 1;
            return openBracket(position, 2, true);
        case u'[':
            return openBracket(position, 1, false);
        case u']':
            return closeBracket(position);
        case u'<':
            return scanAutolink(position);
        default: // "*", "_" or "~"
            return scanDelimiterRun(position);
        }
    }

    void flushText(qsizetype end)
    {
        addText(textStart_, end);
        textStart_ = end;
    }

    qsizetype resumeAfter(qsizetype end)
    {
        textStart_ = end;
        return end;
    }

    qsizetype scanBackslash(qsizetype position)
    {
        if (position + 1 >= text_.size())
            return position + 1;
        if (KivMarkdownChars::isAsciiPunctuation(text_[position + 1].unicode())) {
            flushText(position);
            addText(position + 1, position + 2);
            return resumeAfter(position + 2);
        }
        if (text_[position + 1] == u'\n') {
            flushText(position); // a hard break: the backslash goes, the line break stays
            return resumeAfter(position + 1);
        }
        return position + 1;
    }

    qsizetype scanCodeSpan(qsizetype position)
    {
        const qsizetype length = runLength(position);
        const std::optional<qsizetype> closer = backticks_.find(position + length, length);
        if (!closer)
            return position + length; // unmatched backticks are literal text
        flushText(position);
        addCodeSpan(position + length, *closer);
        return resumeAfter(*closer + length);
    }

    qsizetype scanAutolink(qsizetype position)
    {
        const std::optional<Autolink> autolink = autolinkAt(text_, position);
        if (!autolink)
            return position + 1;
        flushText(position);
        const qsizetype start = autolink->visible.data() - text_.data();
        addNode(start, autolink->visible.size()).link = addLink(autolink->target);
        return resumeAfter(autolink->end);
    }

    qsizetype runLength(qsizetype start) const
    {
        qsizetype end = start + 1;
        while (end < text_.size() && text_[end] == text_[start])
            ++end;
        return end - start;
    }

    Node &addNode(qsizetype start, qsizetype length)
    {
        return nodes_.emplace_back(Node{start, length});
    }

    void addText(qsizetype start, qsizetype end)
    {
        if (end > start)
            addNode(start, end - start);
    }

    int addLink(QString target)
    {
        links_.append(std::move(target));
        return int(links_.size()) - 1;
    }

    // One space is stripped from each end when both ends have one and the content is not all spaces.
    void addCodeSpan(qsizetype start, qsizetype end)
    {
        const QStringView content = text_.sliced(start, end - start);
        const bool padded = content.size() >= 2 && content.front() == u' ' && content.back() == u' '
            && std::any_of(content.begin(), content.end(), [](QChar unit) { return unit != u' '; });
        if (padded) {
            ++start;
            --end;
        }
        addNode(start, end - start).code = true;
    }

    // The run is visible text until it pairs; only runs that can open or close are remembered.
    qsizetype scanDelimiterRun(qsizetype start)
    {
        const qsizetype length = runLength(start);
        const QChar marker = text_[start];
        flushText(start);
        const int node = int(nodes_.size());
        addNode(start, length);
        const DelimiterSides sides = delimiterSides(text_, start, start + length, marker);
        const bool tooManyTildes = marker == u'~' && length > kMaxTildeRun;
        if (!tooManyTildes && (sides.canOpen || sides.canClose)) {
            const int index = int(delimiters_.size());
            delimiters_.push_back({marker, node, length, length, sides.canOpen, sides.canClose, lastDelimiter_, kNoIndex});
            if (lastDelimiter_ != kNoIndex)
                delimiters_[size_t(lastDelimiter_)].next = index;
            lastDelimiter_ = index;
        }
        return resumeAfter(start + length);
    }

    qsizetype openBracket(qsizetype start, qsizetype length, bool image)
    {
        flushText(start);
        brackets_.push_back({int(nodes_.size()), lastDelimiter_, image});
        addNode(start, length);
        return resumeAfter(start + length);
    }

    // Scanning resumes after the link's ")" when the bracket closes a link or an image, else
    // after the "]", which stays literal.
    qsizetype closeBracket(qsizetype position)
    {
        flushText(position);
        std::optional<InlineLink> link;
        Bracket opener;
        if (!brackets_.empty()) {
            opener = brackets_.back();
            const bool active = opener.image || brackets_.size() > linkBarrier_;
            brackets_.pop_back();
            linkBarrier_ = std::min(linkBarrier_, brackets_.size());
            if (active && position + 1 < text_.size() && text_[position + 1] == u'(')
                link = inlineLinkAt(text_, position + 1);
        }
        if (!link) {
            addText(position, position + 1);
            return resumeAfter(position + 1);
        }
        processEmphasis(opener.delimiterBottom);
        nodes_[size_t(opener.node)].length = 0;
        if (!opener.image) {
            const int target = addLink(std::move(link->destination));
            for (size_t node = size_t(opener.node) + 1; node < nodes_.size(); ++node)
                nodes_[node].link = target;
            linkBarrier_ = brackets_.size(); // links do not nest: no "[" still open can make one
        }
        return resumeAfter(link->end);
    }

    bool canMatch(const Delimiter &opener, const Delimiter &closer) const
    {
        if (opener.marker != closer.marker || !opener.canOpen)
            return false;
        if (closer.marker == u'~')
            return opener.count == closer.count;
        // A run that can both open and close pairs only when the lengths do not sum to a multiple of three.
        const bool eitherBothWays = opener.canClose || closer.canOpen;
        return !eitherBothWays || closer.originalCount % 3 == 0 || (opener.originalCount + closer.originalCount) % 3 != 0;
    }

    // Pairs closers with the nearest matching openers above `bottom`, then drops every delimiter
    // above it: what is left unpaired stays literal text.
    void processEmphasis(int bottom)
    {
        // By marker, whether the closer can also open, and closer length modulo 3: below which
        // no opener can match, so that failed searches are not repeated (keeps the pass linear).
        int openersBottom[3][2][3];
        std::fill_n(&openersBottom[0][0][0], sizeof(openersBottom) / sizeof(int), bottom);
        int closer = kNoIndex;
        for (int index = lastDelimiter_; index > bottom; index = delimiters_[size_t(index)].previous)
            closer = index;
        while (closer != kNoIndex) {
            const Delimiter &current = delimiters_[size_t(closer)];
            if (!current.canClose) {
                closer = current.next;
                continue;
            }
            int &openerBottom = openersBottom[markerIndex(current.marker)][current.canOpen][current.originalCount % 3];
            int opener = current.previous;
            while (opener > bottom && opener > openerBottom && !canMatch(delimiters_[size_t(opener)], current))
                opener = delimiters_[size_t(opener)].previous;
            if (opener > bottom && opener > openerBottom) {
                closer = pair(opener, closer);
                continue;
            }
            openerBottom = current.previous;
            const int next = current.next;
            if (!current.canOpen)
                unlink(closer);
            closer = next;
        }
        while (lastDelimiter_ > bottom)
            unlink(lastDelimiter_);
    }

    // Uses markers from the inner ends of both runs; returns the closer to look at next.
    int pair(int openerIndex, int closerIndex)
    {
        Delimiter &opener = delimiters_[size_t(openerIndex)];
        Delimiter &closer = delimiters_[size_t(closerIndex)];
        qsizetype used = 1;
        int slot = kEmphasisSlot;
        if (closer.marker == u'~') {
            used = closer.count;
            slot = kStrikethroughSlot;
        } else if (opener.count >= 2 && closer.count >= 2) {
            used = 2;
            slot = kStrongSlot;
        }
        opener.count -= used;
        closer.count -= used;
        nodes_[size_t(opener.node)].length -= used;
        nodes_[size_t(closer.node)].start += used;
        nodes_[size_t(closer.node)].length -= used;
        spans_.push_back({opener.node, closer.node, slot});
        opener.next = closerIndex; // markers between the pair stay literal
        closer.previous = openerIndex;
        const int next = closer.next;
        const bool closerUsedUp = closer.count == 0;
        if (opener.count == 0)
            unlink(openerIndex);
        if (!closerUsedUp)
            return closerIndex;
        unlink(closerIndex);
        return next;
    }

    void unlink(int index)
    {
        const Delimiter &delimiter = delimiters_[size_t(index)];
        if (delimiter.previous != kNoIndex)
            delimiters_[size_t(delimiter.previous)].next = delimiter.next;
        if (delimiter.next != kNoIndex)
            delimiters_[size_t(delimiter.next)].previous = delimiter.previous;
        if (lastDelimiter_ == index)
            lastDelimiter_ = delimiter.previous;
    }

    // Spans nest, so each intent is counted with a running sum over per-node start and end marks.
    KivMarkdownAttributedText buildRuns() const
    {
        const size_t slotCount = kSpanIntents.size();
        std::vector<int> marks(spans_.empty() ? 0 : slotCount * (nodes_.size() + 1), 0);
        for (const Span &span : spans_) {
            marks[size_t(span.fromNode + 1) * slotCount + size_t(span.intentSlot)] += 1;
            marks[size_t(span.toNode) * slotCount + size_t(span.intentSlot)] -= 1;
        }
        KivMarkdownAttributedText result;
        result.text.reserve(text_.size());
        std::array<int, kSpanIntents.size()> depth{};
        int lastLink = kNoIndex;
        bool lastCode = false;
        for (size_t index = 0; index < nodes_.size(); ++index) {
            KivMarkdownInlineIntents intents;
            for (size_t slot = 0; slot < slotCount && !marks.empty(); ++slot) {
                depth[slot] += marks[index * slotCount + slot];
                if (depth[slot] > 0)
                    intents |= kSpanIntents[slot];
            }
            const Node &node = nodes_[index];
            if (node.length <= 0)
                continue;
            if (node.code)
                intents |= KivMarkdownInlineIntent::code;
            const QStringView slice = text_.sliced(node.start, node.length);
            const bool extends = !result.runs.isEmpty() && !node.code && !lastCode
                && result.runs.back().intents == intents && lastLink == node.link;
            if (extends) {
                result.runs.back().length += slice.size();
            } else {
                KivMarkdownInlineRun run;
                run.start = result.text.size();
                run.length = slice.size();
                run.intents = intents;
                if (node.link != kNoIndex)
                    run.link = links_[node.link];
                run.accent = node.code && slice.startsWith(u'[') && slice.endsWith(u']');
                result.runs.append(std::move(run));
            }
            result.text.append(slice);
            lastLink = node.link;
            lastCode = node.code;
        }
        return result;
    }

    QStringView text_;
    qsizetype textStart_ = 0; // where the plain text not yet cut into a node begins
    BacktickCloser backticks_;
    std::vector<Node> nodes_;
    std::vector<Delimiter> delimiters_;
    int lastDelimiter_ = kNoIndex;
    std::vector<Bracket> brackets_;
    // Brackets below this stack position were open when a link closed, so they can no longer make
    // links (they stay literal); images are not affected.
    size_t linkBarrier_ = 0;
    std::vector<Span> spans_;
    QStringList links_;
};

} // namespace

KivMarkdownAttributedText attributed(QStringView text)
{
    return InlineScanner(text).attributed();
}

} // namespace KivMarkdownInline
