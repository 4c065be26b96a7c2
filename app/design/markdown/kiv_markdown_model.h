// The value model passed from the markdown parser to the views; plain text only, inline markup left in place.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

class KivMarkdownBlock;

// One line of a transcript paragraph: "[speaker]: text".
struct KivMarkdownSpeakerLine {
    QString speaker;
    QString text;

    friend bool operator==(const KivMarkdownSpeakerLine &, const KivMarkdownSpeakerLine &) = default;
};

// One item of a list; `checked` is absent for a plain item, false or true for a task box.
struct KivMarkdownListItem {
    // Out of line: the children's block type is complete only further down.
    explicit KivMarkdownListItem(QString text = {}, std::optional<bool> checked = std::nullopt,
                                 QList<KivMarkdownBlock> children = {});

    QString text;
    std::optional<bool> checked;
    QList<KivMarkdownBlock> children;

    // Defaulted below the block type, like every comparison that holds a list of blocks: clang
    // judges a defaulted comparison where it is written, and a list of an incomplete type has none.
    friend bool operator==(const KivMarkdownListItem &, const KivMarkdownListItem &);
};

// A closed set of nine block kinds. Built only through the static constructors and never changed
// afterwards; copies share their nested content (QList is implicitly shared), so a view can keep
// a block cheaply. Consumers switch on kind() and read the case with as<Case>(), or std::visit value().
class KivMarkdownBlock {
public:
    struct Heading {
        int level = 1;
        QString text;
        friend bool operator==(const Heading &, const Heading &) = default;
    };
    struct Paragraph {
        QString text;
        friend bool operator==(const Paragraph &, const Paragraph &) = default;
    };
    struct List {
        bool ordered = false;
        QList<KivMarkdownListItem> items;
        friend bool operator==(const List &, const List &) = default;
    };
    struct Table {
        QStringList header;
        QList<QStringList> rows;
        friend bool operator==(const Table &, const Table &) = default;
    };
    struct Code {
        QString text;
        friend bool operator==(const Code &, const Code &) = default;
    };
    struct Quote {
        QList<KivMarkdownBlock> blocks;
        friend bool operator==(const Quote &, const Quote &);
    };
    struct Details {
        QString summary;
        QList<KivMarkdownBlock> blocks;
        friend bool operator==(const Details &, const Details &);
    };
    struct SpeakerLines {
        QList<KivMarkdownSpeakerLine> lines;
        friend bool operator==(const SpeakerLines &, const SpeakerLines &) = default;
    };
    struct Rule {
        friend bool operator==(const Rule &, const Rule &) = default;
    };

    // The alternatives are in the order of Kind, so kind() is the variant's index.
    using Value = std::variant<Heading, Paragraph, List, Table, Code, Quote, Details, SpeakerLines, Rule>;
    enum class Kind { heading, paragraph, list, table, code, quote, details, speakerLines, rule };

    static KivMarkdownBlock heading(int level, QString text);
    static KivMarkdownBlock paragraph(QString text);
    static KivMarkdownBlock list(bool ordered, QList<KivMarkdownListItem> items);
    static KivMarkdownBlock table(QStringList header, QList<QStringList> rows);
    static KivMarkdownBlock code(QString text);
    static KivMarkdownBlock quote(QList<KivMarkdownBlock> blocks);
    static KivMarkdownBlock details(QString summary, QList<KivMarkdownBlock> blocks);
    static KivMarkdownBlock speakerLines(QList<KivMarkdownSpeakerLine> lines);
    static KivMarkdownBlock rule();

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    const Value &value() const { return value_; }

    // The case's values, or nullptr when the block is of another kind.
    template <typename Case>
    const Case *as() const { return std::get_if<Case>(&value_); }

    friend bool operator==(const KivMarkdownBlock &, const KivMarkdownBlock &);

private:
    explicit KivMarkdownBlock(Value value) : value_(std::move(value)) {}

    Value value_;
};

inline bool operator==(const KivMarkdownBlock::Quote &, const KivMarkdownBlock::Quote &) = default;
inline bool operator==(const KivMarkdownBlock::Details &, const KivMarkdownBlock::Details &) = default;
inline bool operator==(const KivMarkdownBlock &, const KivMarkdownBlock &) = default;
inline bool operator==(const KivMarkdownListItem &, const KivMarkdownListItem &) = default;
