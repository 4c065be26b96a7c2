/*
 * Makes a fold's header and shows its state; kivFoldHeader gives the button neither a parent nor a
 * symbol, so a caller follows it with kivShowFoldOpen to get the chevron.
 */
#include "design/buttons/kiv_fold_header.h"

#include "design/access/kiv_accessible_rows.h"
#include "design/buttons/kiv_button.h"

KivButton* kivFoldHeader(const QString& title, KivButtonStyle style, const QString& name) {
    auto* header = new KivButton(title, style);
    if (!name.isEmpty()) header->setAccessibleName(name);
    kivMarkAccessibleFold(header);
    return header;
}

void kivShowFoldOpen(KivButton& header, bool open, const QString& shutSymbol) {
    header.setSymbol(open ? QStringLiteral("chevron.down") : shutSymbol);
    kivSetAccessibleFoldOpen(&header, open);
}
