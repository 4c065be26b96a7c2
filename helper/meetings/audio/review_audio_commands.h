#pragma once
// The audio behind a name in speaker review: "review-audio" downloads one clip (a voice profile's
// sample, a retained meeting chunk, or a held sample of unrecognised audio) under an 8 MiB cap,
// accepts it only as WAV and leaves it as a private file in the media transfers folder;
// "review-audio-list" lists the chunks a meeting still retains.

#include <string>

#include "frame/command_arguments.h"

class KivControlHelper;

// The server route the options name: --speaker wins, else --session with --chunk, else with
// --ext-chunk, else the session's newest held sample. A chunk that is negative or not a number
// counts as absent. Throws "Invalid speaker" or the usage sentence; touches neither network nor disk.
std::string reviewAudioRoute(const CommandArguments& args);

void emitReviewAudio(const KivControlHelper& helper, const CommandArguments& args);
void emitReviewAudioList(const KivControlHelper& helper, const CommandArguments& args);
