// The Activity window's seven sections, in their fixed order; shared by the model (which section
// to open next) and the design layer (which glyph to draw).
#pragma once

enum class ActivitySection { messages, speakers, meetings, memories, threads, sessions, tasks };
