#pragma once
// The home screen's grown-up tiles as the desktop host draws them: round plates in the interface's
// faceted style (settings: a cog; parents: a grown-up with a child; promotion: a star), on the
// interface layer, each with a collider button.
#include "src/service/DesktopHost.h"

namespace florimo::content {

// A hidden tile in the scene, or null when the scene has no interface camera ("GuiCamera").
[[nodiscard]] engine::GameObject* MakeHomeTile(engine::Scene& scene, HomeTile tile);

}  // namespace florimo::content
