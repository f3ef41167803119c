// The fuzz targets run without the engine: a notice for the player has
// nowhere to show.
#include "platform/ui/notice.h"

namespace gh::ui {
void ShowAlert(const std::string&, const std::string&) {}
}  // namespace gh::ui
