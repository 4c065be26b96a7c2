#pragma once
// Claude Code records a slash command, a shell command and their output as user records wrapped
// in its own tags ("<command-name>/review</command-name>"); read as its own transcript viewer
// shows them, they are the command with its arguments, "! " and the shell command, and the output.

#include <QString>

// The readable form of a user record that begins with one of those tags: one line per command or
// output, the caveat and the command's status message left out. Any other text, and a record whose
// tags hold nothing, comes back unchanged.
QString claudeCommandTagsReadable(const QString& text);
