// Gallery pages for the markdown renderer: a long sample document in each appearance, and the
// cases that are easy to get wrong (heading levels, table layouts, closed cards, wide content).
#include "galleries/design/markdown_pages.h"
#include "galleries/common/gallery_support.h"

#include "design/markdown_views/kiv_markdown_block_view.h"
#include "design/markdown_views/kiv_markdown_blocks.h"
#include "design/markdown_views/kiv_markdown_details.h"
#include "design/markdown_views/kiv_markdown_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace gallery {
namespace {

// Feeds fixed markdown texts to KivMarkdownView and frames the results as three pages. The light
// and dark pages render the same long document through sampleDocumentPage, one appearance each,
// while the cases page passes edgeCases to appearancePair and shows its short texts in a captioned
// column. The order of blocks in cardsDocument matters, because edgeCases picks one card by
// position.
constexpr int kDocumentWidth = 620;

// The md delimiter lets the text hold quotes and parentheses freely. Line breaks and leading
// spaces are part of the text, and the indents make the nested lists, so reformatting it changes
// the page. At the end, the first closing details element belongs to the older notes and the
// second to the follow-ups around them.
const char *const sampleDocument = R"md(# Weekly planning

The team met to plan the **spring release**. Notes were taken by *Mara*; the raw recording is in the
archive, and the [meeting page](https://example.invalid/meetings/42) links the slides. Anything marked
~~tentative~~ last week is now settled, and the `kiv-control` build is green.

## Decisions

1. Ship the renderer views with the release.
2. Keep the helper's reply format unchanged:
   - no new keys in `status`
   - the `doctor` report keeps its order
3. Move the design review to Thursday.

### Open tasks

- [x] Draft the release notes
- [ ] Record the walkthrough video
- [ ] Check the **dark** appearance on every page
  - [x] Control panel
  - [ ] Activity window, including `[Speaker 2]` labels

## Status

| Area | Owner | State | Next step |
|---|---|---|---|
| Renderer | Mara | **done** | review on Thursday |
| Helper | Jon | in progress | `doctor` output |
| Installer | Ines | blocked | waiting on signing |

| Field | Value |
|---|---|
| **Started** | 09:30 |
| **Duration** | 48 minutes |
| **Room** | North, second floor |

> Plain text from the server stays plain text: a line such as <b>not bold</b> shows its brackets.
>
> > A quote inside a quote keeps its own bar.

```
$ kiv-control-helper status --json
{ "server": "running", "port": 8791 }   # markers like **this** and [this] stay as typed
```

---

<details><summary>Click to expand transcript</summary>
[Mara]: Morning, everyone. Let's start with the renderer.
[Jon]: The tables are done; the **key-value** layout drops its header.
[Speaker 2]: Does it scroll when a table is wider than the pane?
[Mara]: Sideways, without a scroll bar, and the cells never wrap.
[Unknown]:
</details>

<details><summary>Follow-ups (owners confirmed)</summary>
#### Before Thursday
- Send the agenda
- Book the room

<details><summary>Older notes</summary>
Kept for reference only.
</details>
</details>
)md";

QWidget *sampleDocumentPage(KivAppearance appearance)
{
    auto *view = new KivMarkdownView(QString::fromUtf8(sampleDocument));
    // Fixed so that both appearances are laid out at the same width and can be compared.
    view->setFixedWidth(kDocumentWidth);
    return titledPage(appearance == KivAppearance::dark ? QStringLiteral("Markdown document · dark")
                                                        : QStringLiteral("Markdown document · light"),
                      appearancePanel(appearance, view));
}

// No blank lines stand between the headings, so each has to end at its own line break, and the
// last line shows where body text takes over.
const char *const headingsDocument = R"md(# Level one heading
## Level two heading
## Another level two, its own line
### Level three heading
#### Level four with `code`
##### level five
###### level six **bold**
Body text after the headings, at the default size.)md";

// The first two tables differ only by a third cell in the Port row, which breaks the key and value
// shape. The ragged one has two columns but rows of four cells and of one.
const char *const tablesDocument = R"md(| Key | Value |
|---|---|
| **Host** | 127.0.0.1 |
| **Port** | 8791 |

| Key | Value |
|---|---|
| **Host** | 127.0.0.1 |
| **Port** | 8791 | extra |

| Only a header | Second |
|---|---|

| A | B |
|---|---|
| 1 | 2 | 3 | 4 |
| 5 |

| A rather wide column heading | Another wide column heading | A third wide column heading | And a fourth |
|---|---|---|---|
| cells never wrap, they scroll sideways | second cell of the row | third cell of the row | fourth |

```
a code line long enough to run past the right edge of the box, so that it has to scroll sideways instead of wrapping
```)md";

// The card to be closed must stay the second block, as edgeCases finds it by index. In the
// numbered list the fourth item is written as 8, so a renderer that counts positions shows 4
// there.
const char *const cardsDocument = R"md(<details><summary>Notes (click to expand)</summary>
[Host]: First line.
[host]: Lower-case host counts as another speaker.
[Ext]: External caller, muted.
[A speaker label that is far too long to fit in its column]: The label wraps inside its column.
</details>

<details><summary>Collapsed card</summary>
Hidden body.
</details>

<details><summary>click to expand</summary>
No transcript here, so the title reads Show.
</details>

<details><summary>Empty card</summary>
</details>

1. [x] task items in a numbered list
2. [ ] show boxes, not numbers
3. the third item shows its position
   - a nested bullet
     1. a nested numbered list starts at 1
8. numbers written in the source are ignored
5. five
6. six
7. seven
8. eight
9. nine
10. the tenth number is wider)md";

QWidget *edgeCases(KivAppearance)
{
    auto *column = new QWidget;
    // 620 - 120 = 500, narrower than the document pages because this column is made for a pair.
    column->setFixedWidth(kDocumentWidth - 120);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addWidget(caption(QStringLiteral("HEADING LEVELS 1-6")));
    layout->addWidget(new KivMarkdownView(QString::fromUtf8(headingsDocument)));
    layout->addWidget(caption(QStringLiteral("KEY-VALUE · GRID FALLBACKS · HEADER ONLY · RAGGED · WIDE")));
    layout->addWidget(new KivMarkdownView(QString::fromUtf8(tablesDocument)));
    layout->addWidget(caption(QStringLiteral("CARDS: COUNT AT EDGE · CLOSED · \"SHOW\" · EMPTY; NESTED LISTS")));
    auto *cards = new KivMarkdownView(QString::fromUtf8(cardsDocument));
    // Rows count from zero, so row(1) is the second card. The row must exist, so the document
    // needs at least two blocks; if its content is another kind of view, the cast yields null and
    // the toggle is skipped. toggle flips the state, so the card ends closed only if it starts
    // open.
    if (auto *closed = qobject_cast<KivMarkdownDetails *>(cards->blocks()->row(1)->content())) {
        closed->toggle();
    }
    layout->addWidget(cards);
    layout->addWidget(caption(QStringLiteral("BODY SIZE 15")));
    // The blank lines split the text into a paragraph, a list and a quote, so the size of 15 is
    // seen on three kinds of block.
    layout->addWidget(new KivMarkdownView(QStringLiteral("A paragraph at **15 points**.\n\n- an item at 15 points\n\n"
                                                         "> quoted, also at 15 points"),
                                          false, 15));
    return column;
}

} // namespace

QWidget *markdownLightPage()
{
    return sampleDocumentPage(KivAppearance::light);
}

QWidget *markdownDarkPage()
{
    return sampleDocumentPage(KivAppearance::dark);
}

QWidget *markdownCasesPage()
{
    return titledPage(QStringLiteral("Markdown cases"), appearancePair(edgeCases));
}

} // namespace gallery
