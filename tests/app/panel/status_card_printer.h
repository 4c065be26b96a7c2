#pragma once
// The status card's elements as one readable line each, so that tests compare whole cards as
// tables of text.

#include <QList>
#include <QStringList>

#include "panel/widgets/status_card_elements.h"

// "row Server = Running · managed [good]", "note[amber] …", "alert[red wrench…] …", "button …".
QStringList describeCard(const QList<StatusCardElement>& elements);
QString describeButton(const StatusCardButton& button);
