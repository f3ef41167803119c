#pragma once
// Failures the player must hear of (a profile that could not be read, was
// kept aside or could not be saved, a scene built with a reference missing): each is logged, shown on screen as a
// notice the player closes, and kept for the tools, which print them and
// exit 1 when a save failed.
#include <string>
#include <vector>

namespace gh::problems {

enum class Kind { NotRead, KeptAside, NotSaved, Refused, NotWired };

// `line` is the developer log line; `title` and `text` are what the player reads.
void Report(Kind kind, const std::string& title, const std::string& text, const std::string& line);

// Every line reported since the last Clear, in order.
const std::vector<std::string>& Lines();
bool SaveFailed();
void Clear();

}  // namespace gh::problems
