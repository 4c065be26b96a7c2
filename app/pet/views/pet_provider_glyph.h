#pragma once
// The provider's glyph and colour on the pet's rows and message card: the provider's mark (an
// asset of the brand artwork or a symbol) drawn in a tint, in a box that scales with the pet.

#include <QColor>
#include <QWidget>

#include "models/claude_session.h"
#include "pet/pet_appearance.h"

// The provider compared exactly (case-sensitive, untrimmed): Codex teal, Cursor violet, anything
// else Claude's orange.
QColor petProviderTint(const QString& provider);

class PetProviderGlyph : public QWidget {
public:
    PetProviderGlyph(const PetProvider::Mark& mark, const QColor& tint, const PetSize& size, QWidget* parent = nullptr);

    const PetProvider::Mark& mark() const { return mark_; }
    const QColor& tint() const { return tint_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PetProvider::Mark mark_;
    QColor tint_;
    double artwork_;
};
