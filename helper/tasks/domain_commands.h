#pragma once
// The server's task collections: "domains" reads them for the app's domain choices, "set-domains"
// (inside the operation lock) sends the names chosen on the domains card.

#include "frame/command_arguments.h"

class KivControlHelper;

void emitDomains(const KivControlHelper& helper);
// Every "--name" followed by a value contributes it (a token beginning "--" is never a value);
// names are sent as given, empty ones and repeats included.
void emitSetDomains(const KivControlHelper& helper, const CommandArguments& args);
