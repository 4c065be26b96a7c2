#pragma once
// What the learning detail pane shows of one event, as data: the kind line and the body's sections below the title and identifier (source,
// store record, version, truncation note, expected effect, evidence) in their order. The pane
// draws these and nothing else, so every rule about presence and wording is decided here.

#include <QList>
#include <QString>
#include <optional>

#include "models/memories/learning_event.h"

struct LearningDetailPiece {
    enum class Kind {
        // A selectable wrapping text at 11.5 points.
        text,
        // A label beside a value.
        labelled,
        // A source reference: 10.5 points, secondary, at most three lines.
        evidenceLine,
        // A secondary note at 10.5 points.
        note,
        // "Open source record".
        openSourceButton,
    };
    Kind kind = Kind::text;
    QString label;
    QString text;

    friend bool operator==(const LearningDetailPiece&, const LearningDetailPiece&) = default;
};

struct LearningDetailSection {
    // A titled block; absent: the pieces sit directly in the body's column.
    std::optional<QString> title;
    QList<LearningDetailPiece> pieces;

    friend bool operator==(const LearningDetailSection&, const LearningDetailSection&) = default;
};

// Kind, subtitle and store, every place kept even when empty.
QString learningKindLine(const LearningEvent& event);
// `canOpenSource`: the pane was given a way to open a source record.
QList<LearningDetailSection> learningDetailSections(const LearningEvent& event, bool canOpenSource);

// "n time"/"n times", "n occurrence"/"n occurrences": the plural unless the number is exactly 1.
QString learningCount(qint64 count, const QString& noun);
