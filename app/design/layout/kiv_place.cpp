// Carrying the user's scroll, focus and cursor from a block to the one built in its stead.
#include "design/layout/kiv_place.h"

#include <QAbstractScrollArea>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <cstdlib>

namespace {

// Notes where the user is in one block of widgets and finds that place again in another. `take`
// stores each scrolled area and the focused widget as a path of child indices, with an anchor row
// for areas whose rows it can see. `restore` lays the new block out, follows the paths, scrolls to
// the anchors and then sets the focus. Both directions count children through this function, so
// they must go on leaving out the same widgets: windows, which have a parent but no place inside
// it.
QList<QWidget*> childWidgets(const QWidget* parent) {
    QList<QWidget*> widgets;
    for (QObject* child : parent->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) widgets.append(widget);
    return widgets;
}

// Climbs from the widget to the block, so indices are prepended: the second child of the block's
// first child gives {0, 1}. The block itself gives an empty path. A window on the way is not among
// the counted children and gives -1, which `widgetAt` refuses.
QList<int> pathTo(const QWidget* block, const QWidget* widget) {
    QList<int> path;
    for (const QWidget* at = widget; at && at != block; at = at->parentWidget()) {
        const QWidget* parent = at->parentWidget();
        if (!parent) return {};
        path.prepend(static_cast<int>(childWidgets(parent).indexOf(const_cast<QWidget*>(at))));
    }
    return path;
}

QWidget* widgetAt(QWidget* block, const QList<int>& path, const QByteArray& className) {
    QWidget* at = block;
    for (const int index : path) {
        const QList<QWidget*> children = childWidgets(at);
        if (index < 0 || index >= children.size()) return nullptr;
        at = children.at(index);
    }
    // Only the class of the widget reached is compared, not those passed on the way.
    return className == at->metaObject()->className() ? at : nullptr;
}

// What a row shows in words: how a row is found again when nothing names its record.
QString shownTexts(const QWidget* row) {
    QStringList texts;
    const auto add = [&texts](const QWidget* widget) {
        if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) texts << button->text();
        else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) texts << field->text();
    };
    // `findChildren` leaves out the row itself, which may be a lone label or button.
    add(row);
    for (const QWidget* child : row->findChildren<QWidget*>()) add(child);
    // The separator keeps the texts "ab", "c" apart from "a", "bc".
    return texts.join(QChar(0x1f));
}

// Empty for a row that neither names its record nor shows words (a divider, a spacer).
QString rowKey(const QWidget* row) {
    const QVariant named = row->property(kivRowKeyProperty);
    // The prefixes keep a record named "7" from matching a row that merely shows "7".
    if (named.isValid()) return QStringLiteral("key:") + named.toString();
    const QString texts = shownTexts(row);
    return texts.isEmpty() ? QString() : QStringLiteral("text:") + texts;
}

// The rows of a scroll area: the child widgets of what it scrolls.
QWidget* scrolledContent(QAbstractScrollArea* area) {
    if (auto* scroll = qobject_cast<QScrollArea*>(area)) return scroll->widget();
    return nullptr;
}

} // namespace

void KivPlace::settle(QWidget* block) {
    // A widget not yet shown also counts as hidden; the attribute tells an explicit `hide()` from
    // that.
    const bool hiddenOnPurpose = block->isHidden() && block->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (QWidget* parent = block->parentWidget(); parent && parent->isVisible() && !hiddenOnPurpose) block->show();
    // From the block's holder down, each layout places its children now; a scroll area sizes what
    // it scrolls as it is resized itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The parent's layout goes first, since it gives the block the size that the block's own
    // layout then divides.
    if (QWidget* parent = block->parentWidget(); parent && parent->layout()) parent->layout()->activate();
    if (block->layout()) block->layout()->activate();
    for (QWidget* child : block->findChildren<QWidget*>())
        if (child->layout() && child->isVisible()) child->layout()->activate();
    // Activating layouts can post new requests, which are delivered now too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

KivPlace KivPlace::take(QWidget* block) {
    KivPlace place;
    if (!block) return place;
    // The block may be the scroll area itself (a list of rows and nothing else).
    QList<QAbstractScrollArea*> areas = block->findChildren<QAbstractScrollArea*>();
    // `findChildren` returns descendants only.
    if (auto* itself = qobject_cast<QAbstractScrollArea*>(block)) areas.prepend(itself);
    for (QAbstractScrollArea* area : areas) {
        const int vertical = area->verticalScrollBar()->value();
        const int horizontal = area->horizontalScrollBar()->value();
        // An area at its origin is not recorded, so `restore` leaves its counterpart alone.
        if (vertical == 0 && horizontal == 0) continue;
        Scroll scroll;
        scroll.path = pathTo(block, area);
        scroll.className = area->metaObject()->className();
        scroll.vertical = vertical;
        scroll.horizontal = horizontal;
        if (const auto* lazy = dynamic_cast<const KivLazyRows*>(area)) scroll.builtRows = lazy->builtRows();
        if (QWidget* content = scrolledContent(area)) {
            const QList<QWidget*> rows = childWidgets(content);
            // The first row in view that can be found again.
            for (int index = 0; index < rows.size(); ++index) {
                const QWidget* row = rows.at(index);
                // Rows that end above the visible top are passed over.
                if (row->isHidden() || row->geometry().bottom() < vertical) continue;
                // Relies on rows standing in child order from top to bottom: the first one below
                // the view ends the search.
                if (row->y() > vertical + area->viewport()->height()) break;
                scroll.anchorKey = rowKey(row);
                if (scroll.anchorKey.isEmpty()) continue;
                scroll.anchorIndex = index;
                // Scrolled to 130 with the row at 120, the offset is 10; if new rows push it down
                // to 160, the view goes to 170. The offset is negative when the row starts below
                // the top of the view.
                scroll.anchorOffset = vertical - row->y();
                break;
            }
        }
        place.scrolls_.append(std::move(scroll));
    }
    QWidget* focused = QApplication::focusWidget();
    if (focused && block->isAncestorOf(focused)) {
        Focus focus{pathTo(block, focused), focused->metaObject()->className()};
        if (const auto* field = qobject_cast<const QLineEdit*>(focused)) {
            focus.cursor = field->cursorPosition();
            // QLineEdit gives only the ends of the selection, so the anchor is the end where the
            // cursor is not: 2 to 6 with the cursor at 2 gives 6.
            focus.anchor = field->hasSelectedText() ? (field->selectionStart() == field->cursorPosition()
                                                          ? field->selectionEnd()
                                                          : field->selectionStart())
                                                    : focus.cursor;
        } else if (const auto* edit = qobject_cast<const QTextEdit*>(focused)) {
            focus.cursor = edit->textCursor().position();
            focus.anchor = edit->textCursor().anchor();
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focused)) {
            focus.cursor = plain->textCursor().position();
            focus.anchor = plain->textCursor().anchor();
        }
        place.focus_ = std::move(focus);
    }
    return place;
}

void KivPlace::releaseFocus(QWidget* block) {
    QWidget* focused = QApplication::focusWidget();
    if (block && focused && (focused == block || block->isAncestorOf(focused))) focused->clearFocus();
}

void KivPlace::restore(QWidget* block) const {
    if (!block || isEmpty()) return;
    // Has to precede the scrolling, because a scroll bar clamps its value to the range known so
    // far.
    settle(block);
    restoreScrolls(block);
    // Rows still grow once shown and polished (wrapped texts take their height): the anchor row is
    // found again where the finished layout put it.
    if (!scrolls_.isEmpty())
        QTimer::singleShot(0, block, [place = *this, block] { place.restoreScrolls(block); });
    // The queued pass repeats the scrolls alone, so focus the user moves in the meantime is not
    // pulled back. It works on a copy of the place, which may be gone by then, and is dropped if
    // the block is destroyed first.
    restoreFocus(block);
}

void KivPlace::restoreScrolls(QWidget* block) const {
    for (const Scroll& scroll : scrolls_) {
        auto* area = qobject_cast<QAbstractScrollArea*>(widgetAt(block, scroll.path, scroll.className));
        if (!area) continue;
        // The rows must exist and be laid out before the anchor is looked for, or the range would
        // be too short to reach it.
        if (auto* lazy = dynamic_cast<KivLazyRows*>(area); lazy && lazy->builtRows() < scroll.builtRows) {
            lazy->buildRows(scroll.builtRows);
            settle(block);
        }
        int vertical = scroll.vertical;
        if (QWidget* content = scrolledContent(area); content && !scroll.anchorKey.isEmpty()) {
            // Of rows that look alike, the one nearest to where the anchor stood.
            const QList<QWidget*> rows = childWidgets(content);
            const QWidget* anchor = nullptr;
            int distance = 0;
            for (int index = 0; index < rows.size(); ++index) {
                const QWidget* row = rows.at(index);
                if (row->isHidden() || rowKey(row) != scroll.anchorKey) continue;
                const int away = std::abs(index - scroll.anchorIndex);
                // For an old index of 4 and matches at 1 and 6, the distances are 3 and 2, so 6
                // wins; on a tie the earlier row stays.
                if (anchor && away >= distance) continue;
                anchor = row;
                distance = away;
            }
            // With no matching row, the old scroll value stands.
            if (anchor) vertical = anchor->y() + scroll.anchorOffset;
        }
        area->verticalScrollBar()->setValue(vertical);
        area->horizontalScrollBar()->setValue(scroll.horizontal);
    }
}

void KivPlace::restoreFocus(QWidget* block) const {
    if (!focus_) return;
    QWidget* focused = widgetAt(block, focus_->path, focus_->className);
    if (!focused || !focused->isEnabled() || focused->focusPolicy() == Qt::NoFocus) return;
    focused->setFocus(Qt::OtherFocusReason);
    // -1 means that the focused widget was none of the text fields `take` reads.
    if (focus_->cursor < 0) return;
    if (auto* field = qobject_cast<QLineEdit*>(focused)) {
        const int length = static_cast<int>(field->text().size());
        // The new field may hold a shorter text, so both ends are clamped to it.
        const int anchor = std::min(focus_->anchor, length);
        const int cursor = std::min(focus_->cursor, length);
        // A negative length selects backwards: anchor 6 and cursor 2 become `setSelection(6, -4)`,
        // which leaves the cursor at 2.
        if (anchor == cursor) field->setCursorPosition(cursor);
        else field->setSelection(anchor, cursor - anchor);
        return;
    }
    const auto place = [this](auto* edit) {
        QTextCursor cursor = edit->textCursor();
        // The count includes the closing paragraph separator, so an empty document gives position
        // 0.
        const int end = edit->document()->characterCount() - 1;
        cursor.setPosition(std::min(focus_->anchor, end));
        // The first `setPosition` moved both ends; this one moves the cursor alone and so spans
        // the selection.
        cursor.setPosition(std::min(focus_->cursor, end), QTextCursor::KeepAnchor);
        // `textCursor()` returned a copy, which changes nothing in the editor until it is set.
        edit->setTextCursor(cursor);
    };
    if (auto* edit = qobject_cast<QTextEdit*>(focused)) place(edit);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) place(plain);
}
