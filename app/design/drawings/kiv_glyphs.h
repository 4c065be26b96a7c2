// Small pictures the Activity window draws from fixed geometry rather than icon files: an outline
// glyph per section and a solid mark per attachment kind. Each is only a path; the views choose
// how to paint it (section glyphs are stroked with round caps and joins, marks are filled with
// the non-zero rule). Views also trim a glyph to part of its length, so the order and direction
// of the sub-paths are part of the design.
#pragma once

#include "models/status/activity_section.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <utility>

// Drawn on a 20-by-20 grid centred in the rectangle it is given.
class SectionGlyph {
public:
    explicit SectionGlyph(ActivitySection section) : section_(section) {}

    QPainterPath path(const QRectF &rect) const;

private:
    ActivitySection section_;
};

// Drawn on a 10-by-10 grid anchored at the rectangle's top-left corner (not centred).
class AttachmentMark {
public:
    // Compared exactly and case-sensitively: "video", "photo", "document"; anything else draws
    // the generic mark.
    explicit AttachmentMark(QString category) : category_(std::move(category)) {}

    QPainterPath path(const QRectF &rect) const;

private:
    QString category_;
};
