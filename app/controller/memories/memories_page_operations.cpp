// The Memories page's operation table and the rules that turn its untyped values into options.
#include "controller/memories/memories_page_operations.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace memories_page {

namespace {

// Counted in graphemes over the whole filter, commas and blanks included.
constexpr qsizetype learningKindMaxLength = 160;
constexpr qsizetype guardrailsPatchLimit = 16000;
// The default for recordId(); the bridge passes the same number when it checks the id of a memory
// to reveal.
constexpr qsizetype recordIdLimit = 200;

// The code units of the first `limit` grapheme clusters, and whether the text had more.
QStringView firstGraphemes(const QString& text, qsizetype limit, bool* cut = nullptr) {
    // Reset first, so the caller's flag is right on each return path below.
    if (cut) *cut = false;
    // Each grapheme holds at least one code unit, so a text this short always fits.
    if (text.size() <= limit) return text;
    // Cutting at grapheme boundaries keeps a letter together with its combining marks. With limit
    // 1, "e" + U+0301 + "x" has three code units; the first boundary is at 2, so both units of the
    // accented letter are kept and the text counts as cut.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype count = 0; count < limit; ++count) {
        const qsizetype next = finder.toNextBoundary();
        // More code units than the limit can still be fewer graphemes. With limit 3, two accented
        // letters of two units each give boundaries 2 and 4, then -1, and the text is returned
        // whole.
        if (next < 0) return text;
        end = next;
    }
    // When the last boundary is the end of the text, it held exactly `limit` graphemes and nothing
    // was cut.
    if (end < text.size()) {
        if (cut) *cut = true;
        // The view points into the caller's string, so that string must outlive it; text() copies
        // the view before changing anything.
        return QStringView(text).left(end);
    }
    return text;
}

bool holdsControlCharacter(const QString& text) {
    // The category takes in tab, line feed, carriage return and delete, so an identifier holding
    // one of them is refused instead of being altered.
    return std::any_of(text.cbegin(), text.cend(), [](QChar unit) { return unit.category() == QChar::Other_Control; });
}

bool isLearningEventId(const QString& text) {
    // \A and \z tie the match to the very ends of the text; a plain $ would also accept a trailing
    // line feed. The hex digits must be lowercase: evt_0123456789abcdef matches,
    // evt_0123456789ABCDEF does not.
    static const QRegularExpression pattern(QStringLiteral("\\Aevt_[0-9a-f]{16}\\z"));
    return pattern.match(text).hasMatch();
}

bool isHorizontalBlank(QChar unit) {
    // Line feeds are left out on purpose of the trim: a kind with one at its end keeps it and then
    // matches no accepted kind.
    return unit == u'\t' || unit.category() == QChar::Separator_Space;
}

QString withoutHorizontalBlanks(const QString& piece) {
    qsizetype start = 0;
    qsizetype end = piece.size();
    while (start < end && isHorizontalBlank(piece.at(start))) ++start;
    while (end > start && isHorizontalBlank(piece.at(end - 1))) --end;
    // A piece made of blanks comes out empty. learningKind() has dropped empty pieces before this
    // trim, so "saved,,used" is accepted while "saved, ,used" is refused.
    return piece.mid(start, end - start);
}

// Builds one argument list, keeping the first key whose value may not be sent.
class PageArgumentList {
public:
    // The list starts with the subcommand, and each chained call appends after it, so the order of
    // the calls is the order of the command line.
    PageArgumentList(const PageArguments& arguments, const char* subcommand)
        : arguments_(arguments), list_{QString::fromLatin1(subcommand)} {}

    PageArgumentList& number(const char* option, const char* key, qint64 lower, qint64 upper, qint64 fallback) {
        // A number is not refused: whatever the page sent, the option goes out with a value inside
        // the bounds.
        return add(option, bounded(value(key), fallback, lower, upper));
    }
    PageArgumentList& cutText(const char* option, const char* key, qsizetype limit) {
        return add(option, text(value(key), limit));
    }
    // Only when the page sent a non-empty string (tested before the cut).
    PageArgumentList& cutTextWhenGiven(const char* option, const char* key, qsizetype limit) {
        if (value(key).toString().isEmpty()) return *this;
        return cutText(option, key, limit);
    }
    // Only when the page sent a non-empty string; sent as it came.
    PageArgumentList& unchangedWhenGiven(const char* option, const char* key) {
        const QString given = value(key).toString();
        if (given.isEmpty()) return *this;
        return add(option, given);
    }
    PageArgumentList& recordId(const char* option, const char* key, qsizetype limit = recordIdLimit) {
        const std::optional<QString> checked = identifier(value(key), limit);
        // The chain runs on after a refusal and may append more options; done() throws the list
        // away, so they do no harm.
        if (!checked) return refuse(key);
        return add(option, *checked);
    }
    PageArgumentList& eventId(const char* option, const char* key) {
        const QString given = value(key).toString();
        // A missing or non-string value reads as the empty text, which fails the pattern, so it is
        // refused too.
        if (!isLearningEventId(given)) return refuse(key);
        return add(option, given);
    }
    PageArgumentList& eventIdWhenGiven(const char* option, const char* key) {
        // Absent and malformed differ here: an empty or missing id leaves the option out, while a
        // malformed one refuses the whole operation.
        if (value(key).toString().isEmpty()) return *this;
        return eventId(option, key);
    }
    PageArgumentList& flag(const char* option) {
        list_.append(QString::fromLatin1(option));
        return *this;
    }
    PageArgumentList& flagWhenTrue(const char* option, const char* key) {
        // The comparison is strict: 1 or the text "true" does not set the flag.
        if (value(key) == QJsonValue(true)) flag(option);
        return *this;
    }
    // "true" or "false", only when the page sent a boolean.
    PageArgumentList& booleanWhenGiven(const char* option, const char* key) {
        // Testing the type first keeps an explicit false apart from a missing value; the first is
        // sent as "false", the second leaves the option out.
        if (!value(key).isBool()) return *this;
        return add(option, value(key).toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    PageArgumentList& add(const char* option, const QString& optionValue) {
        // Option and value are separate entries of the list, so a value with spaces needs no
        // quoting.
        list_.append(QString::fromLatin1(option));
        list_.append(optionValue);
        return *this;
    }
    PageArgumentList& refuse(const char* key) {
        // Later refusals do not replace the first, so the page is told about the earliest bad key
        // in the chain.
        if (!invalidKey_) invalidKey_ = QString::fromLatin1(key);
        return *this;
    }
    // A missing key gives an undefined value, which the type tests and toString() above treat as
    // not given.
    QJsonValue value(const char* key) const { return arguments_.value(QLatin1String(key)); }

    HelperOperation done() const {
        // The arguments are left empty on refusal, so a half-built command is not handed to the
        // caller.
        if (invalidKey_) return {{}, invalidKey_};
        return {list_, std::nullopt};
    }

private:
    // Held by reference: the arguments must outlive the builder, which holds for the row functions
    // because they call done() before returning.
    const PageArguments& arguments_;
    QStringList list_;
    std::optional<QString> invalidKey_;
};

struct OperationRow {
    const char* name;
    double timeoutSeconds;
    // A plain function pointer, so a row's lambda must not capture anything.
    HelperOperation (*build)(const PageArguments&);
};

HelperOperation plain(const PageArguments& arguments, const char* subcommand) {
    return PageArgumentList(arguments, subcommand).done();
}

HelperOperation learningList(const PageArguments& arguments) {
    PageArgumentList list(arguments, "context-learning");
    list.number("--limit", "limit", 1, 50, 50).number("--days", "days", 1, 3650, 90);
    // A filter that learningKind() turns down is left out instead of refused, so the command then
    // runs without --kind.
    if (const std::optional<QString> kinds = learningKind(list.value("kind"))) list.add("--kind", *kinds);
    return list.unchangedWhenGiven("--since-ts", "sinceTs").eventIdWhenGiven("--since-event-id", "sinceEventId").done();
}

HelperOperation graphPassages(const PageArguments& arguments) {
    PageArgumentList list(arguments, "context-graph-passages");
    list.number("--limit", "limit", 1, 5, 5);
    // Two strings choose the relation form, even when they are empty, and recordId() then refuses
    // them. With just one of the two, the entity form applies, and a missing entity is the key
    // reported.
    if (list.value("source").isString() && list.value("target").isString())
        list.recordId("--relation-a", "source").recordId("--relation-b", "target");
    else
        list.recordId("--entity", "entity");
    return list.done();
}

HelperOperation graphMerge(const PageArguments& arguments) {
    PageArgumentList list(arguments, "context-graph-merge");
    list.recordId("--source", "source").recordId("--target", "target").flagWhenTrue("--confirm", "confirm");
    if (list.value("rule").isObject()) {
        // Compact JSON writes line feeds inside strings as escapes, so text() finds none to turn
        // into spaces.
        const QByteArray rule = QJsonDocument(list.value("rule").toObject()).toJson(QJsonDocument::Compact);
        list.add("--rule", text(QJsonValue(QString::fromUtf8(rule)), 1000));
    }
    return list.done();
}

HelperOperation guardrailsPatch(const PageArguments& arguments) {
    PageArgumentList list(arguments, "context-memory-guardrails");
    // A patch that is not a string becomes the empty text, which does not parse and is refused
    // below.
    const QString patch = list.value("patch").toString();
    bool tooLong = false;
    // Called for its flag alone. A patch that is too long is refused, because JSON cut short would
    // no longer parse.
    firstGraphemes(patch, guardrailsPatchLimit, &tooLong);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(patch.toUtf8(), &error);
    if (tooLong || error.error != QJsonParseError::NoError || !document.isObject()) return list.refuse("patch").done();
    // The length was checked above, so cutText() shortens nothing here and just turns line feeds
    // into spaces. JSON allows raw line feeds between tokens alone, so the patch keeps its
    // meaning.
    return list.cutText("--json", "patch", guardrailsPatchLimit).done();
}

HelperOperation graphSchedule(const PageArguments& arguments) {
    PageArgumentList list(arguments, "context-graph-schedule");
    // Unlike booleanWhenGiven(), this option is sent every time: anything but true, a missing
    // value included, goes out as "false".
    list.add("--enabled", list.value("enabled") == QJsonValue(true) ? QStringLiteral("true") : QStringLiteral("false"));
    // An interval of 60 becomes 900, 100000 becomes 86400, and a missing one 3600.
    return list.number("--interval-s", "intervalS", 900, 86400, 3600).done();
}

// Each row gives the name the page sends, the time limit in seconds and the builder. Several rows
// share a subcommand and differ in their options. Names must stay unique: for a repeated one
// helperOps() would keep the last builder while timeoutFor() would return the first limit.
const OperationRow operationRows[] = {
    {"status", 30, [](const PageArguments& a) { return plain(a, "status"); }},
    {"learning.list", 30, learningList},
    {"learning.review", 30,
     [](const PageArguments& a) {
         // The same subcommand as learning.list and learning.event; the flag without a value is
         // what selects this form, and its limit reaches 200 instead of 50.
         return PageArgumentList(a, "context-learning")
             .flag("--to-review")
             .number("--limit", "limit", 1, 200, 200)
             .done();
     }},
    {"learning.event", 30,
     [](const PageArguments& a) { return PageArgumentList(a, "context-learning").eventId("--id", "id").done(); }},
    {"learning.status", 30, [](const PageArguments& a) { return plain(a, "context-learning-status"); }},
    {"learning.decide", 30,
     [](const PageArguments& a) {
         // A lesson is decided by any id the helper takes, not only an event's.
         return PageArgumentList(a, "context-learning-decide")
             .recordId("--id", "id")
             .cutText("--decision", "decision", 16)
             .done();
     }},
    {"memories.list", 30,
     [](const PageArguments& a) {
         return PageArgumentList(a, "context-memories").number("--limit", "limit", 1, 50, 50).done();
     }},
    {"memories.search", 30,
     [](const PageArguments& a) {
         // The query goes out even when it is empty. A missing limit gives 20, though the page may
         // ask for up to 50.
         return PageArgumentList(a, "context-memories-search")
             .cutText("--query", "q", 160)
             .number("--limit", "limit", 1, 50, 20)
             .done();
     }},
    {"memory.detail", 30,
     [](const PageArguments& a) { return PageArgumentList(a, "context-memories").recordId("--id", "id").done(); }},
    {"graph.status", 30, [](const PageArguments& a) { return plain(a, "context-graph-status"); }},
    {"profile.owner", 30, [](const PageArguments& a) { return plain(a, "context-profile-owner"); }},
    {"profile.owner.set", 30,
     [](const PageArguments& a) {
         // Both options are sent each time, a missing one as the empty text, because cutText()
         // does not leave anything out.
         return PageArgumentList(a, "context-profile-owner")
             .cutText("--name", "name", 120)
             .cutText("--expected", "expected", 120)
             .done();
     }},
    {"graph.search", 30,
     [](const PageArguments& a) {
         return PageArgumentList(a, "context-graph-search")
             .cutText("--query", "q", 160)
             .number("--limit", "limit", 1, 30, 30)
             .done();
     }},
    {"graph.entity", 30,
     [](const PageArguments& a) {
         // The offset may be 0, unlike the limits, whose lower bound is 1: -5 becomes 0 and 250000
         // becomes 100000.
         return PageArgumentList(a, "context-graph-entity")
             .recordId("--id", "id")
             .number("--limit", "limit", 1, 30, 30)
             .number("--offset", "offset", 0, 100000, 0)
             .done();
     }},
    {"graph.passages", 30, graphPassages},
    {"graph.build", 45, [](const PageArguments& a) { return plain(a, "context-graph-index-build"); }},
    {"graph.ingest", 30,
     [](const PageArguments& a) {
         return PageArgumentList(a, "context-graph-ingest").number("--limit", "limit", 1, 50, 10).done();
     }},
    {"graph.setup", 35, [](const PageArguments& a) { return plain(a, "context-graph-setup"); }},
    {"graph.setup.sources", 30,
     [](const PageArguments& a) {
         return PageArgumentList(a, "context-graph-setup-sources")
             .cutText("--action", "action", 8)
             .cutText("--path", "path", 1000)
             .done();
     }},
    {"graph.setup.owner", 30, [](const PageArguments& a) { return plain(a, "context-graph-setup-owner"); }},
    {"graph.sample", 110,
     [](const PageArguments& a) {
         return PageArgumentList(a, "context-graph-ingest-sample").number("--limit", "limit", 1, 3, 3).done();
     }},
    {"graph.ask", 170,
     [](const PageArguments& a) { return PageArgumentList(a, "context-graph-ask").cutText("--q", "q", 400).done(); }},
    {"graph.progress", 30, [](const PageArguments& a) { return plain(a, "context-graph-ingest-progress"); }},
    {"graph.setup.embedding", 110,
     [](const PageArguments& a) {
         // Each setting is sent just when the page gave it, so one can be named without the
         // others. The page's key local_only has an underscore where the option has a hyphen.
         return PageArgumentList(a, "context-graph-setup-embedding")
             .cutTextWhenGiven("--provider", "provider", 24)
             .booleanWhenGiven("--local-only", "local_only")
             .cutTextWhenGiven("--model", "model", 120)
             .flagWhenTrue("--fetch", "fetch")
             .done();
     }},
    {"graph.setup.extraction", 30,
     [](const PageArguments& a) {
         return PageArgumentList(a, "context-graph-setup-extraction").cutText("--tier", "tier", 8).done();
     }},
    {"memory.review", 30,
     [](const PageArguments& a) {
         // An empty note is left out, whereas a missing decision is sent as the empty text.
         return PageArgumentList(a, "context-memory-review")
             .recordId("--id", "id")
             .cutText("--decision", "decision", 8)
             .cutTextWhenGiven("--note", "note", 400)
             .done();
     }},
    {"memory.guardrails", 30, [](const PageArguments& a) { return plain(a, "context-memory-guardrails"); }},
    {"memory.guardrails.set", 30, guardrailsPatch},
    {"graph.merge.preview", 30,
     [](const PageArguments& a) {
         // Takes the same two ids as graph.merge, without its confirm flag and rule.
         return PageArgumentList(a, "context-graph-merge-preview")
             .recordId("--source", "source")
             .recordId("--target", "target")
             .done();
     }},
    {"graph.merge", 30, graphMerge},
    {"graph.merge.status", 30, [](const PageArguments& a) { return plain(a, "context-graph-merge-status"); }},
    {"graph.duplicates", 50,
     [](const PageArguments& a) {
         return PageArgumentList(a, "context-graph-duplicates").number("--limit", "limit", 1, 100, 25).done();
     }},
    {"memory.guardrails.run", 430,
     [](const PageArguments& a) {
         // The two switches differ: apply appears just for true, while llm passes on an explicit
         // false as well.
         return PageArgumentList(a, "context-memory-guardrails-run")
             .number("--days", "days", 1, 3650, 30)
             .flagWhenTrue("--apply", "apply")
             .booleanWhenGiven("--llm", "llm")
             .done();
     }},
    {"graph.schedule", 30, graphSchedule},
};

}  // namespace

const QHash<QString, OperationBuilder>& helperOps() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid; initialising a local static is thread-safe.
    static const QHash<QString, OperationBuilder> table = [] {
        QHash<QString, OperationBuilder> operations;
        for (const OperationRow& row : operationRows) operations.insert(QString::fromLatin1(row.name), row.build);
        return operations;
    }();
    return table;
}

double timeoutFor(const QString& operation) {
    // The hash holds the builders alone, so the limit is read from the rows themselves.
    for (const OperationRow& row : operationRows)
        if (operation == QLatin1String(row.name)) return row.timeoutSeconds;
    return 30;
}

QString bounded(const QJsonValue& value, qint64 fallback, qint64 lower, qint64 upper) {
    // The fallback stands unless a usable number replaces it, and it passes through the clamp like
    // any other value.
    qint64 number = fallback;
    if (value.isDouble()) {
        const QVariant held = value.toVariant();
        // A stored integer is kept exact; a double would round it above 2^53.
        if (held.typeId() == QMetaType::LongLong) {
            number = held.toLongLong();
        } else {
            // Truncating comes before clamping: 49.9 gives 49, and 0.5 gives 0, which a lower
            // bound of 1 then raises to 1.
            const double real = std::trunc(value.toDouble());
            // 2^63 is exact in a double; anything at or past it (or not finite) does not fit.
            constexpr double limit = 9223372036854775808.0;
            if (std::isfinite(real) && real >= -limit && real < limit) number = static_cast<qint64>(real);
        }
    }
    // std::clamp needs lower <= upper. With bounds 1 to 50 and fallback 20, 1000 gives 50, but
    // 1e300 does not fit 64 bits and gives 20.
    return QString::number(std::clamp(number, lower, upper));
}

QString text(const QJsonValue& value, qsizetype limit) {
    if (!value.isString()) return QString();
    const QString given = value.toString();
    // The cut is made before line feeds are replaced, so a carriage return with its line feed
    // counts as one character, though it leaves as a carriage return and a space.
    QString kept = firstGraphemes(given, limit).toString();
    kept.replace(u'\n', u' ');
    return kept;
}

const QStringList& learningKinds() {
    // Kinds are compared exactly, so "Saved" is not accepted.
    static const QStringList kinds = {
        QStringLiteral("captured"),     QStringLiteral("proposed"),  QStringLiteral("promotable"),
        QStringLiteral("saved"),        QStringLiteral("retrieved"), QStringLiteral("used"),
        QStringLiteral("checked"),      QStringLiteral("dismissed"), QStringLiteral("reverted"),
        QStringLiteral("consolidated"), QStringLiteral("previewed"), QStringLiteral("accepted"),
        QStringLiteral("pruned")};
    return kinds;
}

std::optional<QString> learningKind(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    const QString given = value.toString();
    bool tooLong = false;
    firstGraphemes(given, learningKindMaxLength, &tooLong);
    if (given.isEmpty() || tooLong) return std::nullopt;
    QStringList kinds;
    for (const QString& piece : given.split(u',', Qt::SkipEmptyParts)) {
        const QString kind = withoutHorizontalBlanks(piece);
        // One unknown kind turns down the whole filter, so the page does not get a narrower one
        // than it asked for.
        if (!learningKinds().contains(kind)) return std::nullopt;
        kinds.append(kind);
    }
    // A filter of commas alone passes the length check but yields no pieces.
    if (kinds.isEmpty()) return std::nullopt;
    // Rebuilt from the trimmed pieces: " saved , used" becomes "saved,used".
    return kinds.join(u',');
}

QString invalidValueMessage(const QString& key) {
    // The key is named as the page sent it, for example sinceEventId, not as the helper's option.
    return QStringLiteral("This page sent an invalid ") + key + u'.';
}

std::optional<QString> identifier(const QJsonValue& value, qsizetype limit) {
    // A number is not converted: an id sent as 42 reads as the empty text and is refused.
    const QString given = value.toString();
    bool tooLong = false;
    firstGraphemes(given, limit, &tooLong);
    // Nothing is trimmed or replaced, so an identifier that passes is returned exactly as the page
    // sent it, blanks included.
    if (given.isEmpty() || tooLong || holdsControlCharacter(given) || given.startsWith(u'-')) return std::nullopt;
    return given;
}

}  // namespace memories_page
