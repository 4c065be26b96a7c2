#pragma once
// Writing and reading the text of the desktop clipboard (the pasteboard) for the pairing-token
// copy and its expiry. The text goes to the clipboard program on standard input only.

#include <string>
#include <string_view>

class KivControlHelper;

// Replaces the clipboard's text: starts the copy program directly with standard input on a pipe
// and its output on the null device, writes the text's bytes, closes the pipe and waits for the
// program without a time-out. Throws HelperError "Copying needs the clipboard program ..." when
// the session has no clipboard program, the start failure ("Could not start <name>: <reason>"), the
// platform's error when the pipe cannot be made or closed, and "Could not update the clipboard."
// when the program did not take the whole text or exited other than with status 0.
void writePasteboard(const KivControlHelper& helper, std::string_view text);

// The clipboard's text, trimmed of white space and line ends at both ends, read by the paste
// program through execute (5 seconds). Throws the no-clipboard error, execute's errors and
// "Could not read the clipboard." for an exit status other than 0.
std::string readPasteboard(const KivControlHelper& helper);
