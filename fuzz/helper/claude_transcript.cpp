// A Claude Code transcript read as a conversation: the turns and titles it gives keep every promise of
// a transcript reader (transcript_checks.h), whatever the file holds.

#include "fuzz_scratch.h"
#include "transcript_checks.h"

KIV_FUZZ_TRANSCRIPT_TARGET(claude_transcript, parseClaudeTranscript)
