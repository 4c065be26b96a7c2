// Character formats of inline runs.
#include "design/markdown_views/kiv_markdown_text_format.h"

#include "design/look/kiv_type.h"

// Translates one inline run into a character format, setting only what the run calls for; the rest
// comes from the document's default font and the tone colour used in painting. Intents combine, so
// strong code is bold monospace and other code is medium. A link also becomes an anchor carrying
// its target, which is what lets the text view find it under the pointer.
QTextCharFormat kivMarkdownRunFormat(const KivMarkdownInlineRun &run, KivAppearance appearance)
{
    using Intent = KivMarkdownInlineIntent;
    QTextCharFormat format;
    const bool strong = run.intents.testFlag(Intent::stronglyEmphasized);
    if (run.intents.testFlag(Intent::code)) {
        const QFont mono = KivType::mono(KivMarkdownInline::kCodePointSize, KivType::Weight::medium);
        format.setFontFamilies({KivType::monoFamily});
        format.setFontPointSize(mono.pointSizeF());
        format.setFontFixedPitch(true);
        format.setFontStyleHint(QFont::Monospace);
        format.setFontWeight(strong ? QFont::Bold : QFont::Medium);
    } else if (strong) {
        format.setFontWeight(QFont::Bold);
    }
    if (run.intents.testFlag(Intent::emphasized)) {
        format.setFontItalic(true);
    }
    if (run.intents.testFlag(Intent::strikethrough)) {
        format.setFontStrikeOut(true);
    }
    if (run.accent || !run.link.isEmpty()) {
        format.setForeground(KivPalette::accent.resolved(appearance));
    }
    if (!run.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(run.link);
        format.setFontUnderline(true);
    }
    return format;
}
