#pragma once
// What both navigation back-ends (Detour on the desktop, the page's library in
// the browser) accept, checked the same way before either is called.
#include <string>

#include <glm/vec3.hpp>

#include "platform/navigation.h"

namespace gh::nav {

bool Finite(glm::vec3 v);
// Empty when usable, else what is wrong.
std::string CheckSettings(const BakeSettings& s);
std::string CheckInput(const BakeInput& in);
bool ValidParams(const AgentParams& p);

}  // namespace gh::nav
