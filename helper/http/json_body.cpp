// Request bodies written by the helper's own JSON writer.

#include "http/json_body.h"

#include "frame/json_writer.h"

std::string jsonBody(const nlohmann::json& object) { return json_text::compact(object); }
