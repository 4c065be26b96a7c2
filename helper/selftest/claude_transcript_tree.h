#pragma once
// The Claude projects tree the transcript resolution and tab title checks share: a folder of its
// own in the system temporary folder ("kiv-pet-live <UUID>.d", removed when the run is left), one
// project folder in it, and the working session's transcript there.

#include <filesystem>
#include <string>

#include "sessions/rows/session_time_texts.h"

class SelfTestRun;

struct SelfTestTranscriptTree {
    std::filesystem::path projects;
    std::filesystem::path project;
    std::filesystem::path transcript;  // the working session's, which several checks rewrite
};

// Makes the tree on the first call of a run (the project folder with its parents); later calls of
// the same run answer the same folders.
SelfTestTranscriptTree selfTestTranscriptTree(SelfTestRun& run);

// `head` followed by one bookkeeping line after another until the text holds 327,680 bytes: a
// tail window of 262,144 bytes at its end then sees nothing but bookkeeping.
std::string selfTestBookkeepingPadded(std::string head);

// "2026-09-14T03:25:15.996Z": UTC with milliseconds, the form the agents stamp records with.
std::string selfTestMillisecondStamp(SessionTime time);
