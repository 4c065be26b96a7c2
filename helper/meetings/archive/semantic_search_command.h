#pragma once
// "archive-semantic": the archived days whose subject relates to a query even where its words do
// not occur. One summary line per day goes with a fixed prompt to the `claude` tool on standard
// input; the days of the JSON array it answers are checked against the server. Runs are rationed
// by the ledger (25 answered runs per UTC day, a pause after two failed runs in a row).

#include "frame/command_arguments.h"

class KivControlHelper;

void emitArchiveSemantic(const KivControlHelper& helper, const CommandArguments& args);
