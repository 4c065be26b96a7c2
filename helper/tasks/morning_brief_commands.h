#pragma once
// The morning brief card's three commands: read the server's settings, send a change that arrives
// as a JSON object on standard input (forwarded byte for byte), and start a brief now.

#include <string>

class KivControlHelper;

void emitMorningBrief(const KivControlHelper& helper);
// At most 64000 bytes of standard input; anything else than a JSON object is refused unsent.
void setMorningBrief(const KivControlHelper& helper);
void runMorningBrief(const KivControlHelper& helper);

// Refuses a change that is too large or not a JSON object; returns the text to send unchanged.
const std::string& checkedMorningBriefChange(const std::string& input);
