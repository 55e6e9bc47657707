#pragma once
// A grown-up's view of the habitat grid, drawn with the diagnostic overlays (F3 shows and hides them;
// hidden at start): every habitat area as a circle on the map, tinted by its ground, with its water,
// lowland, mountain and tree shares and the populations it suits, so that one can see why an animal came.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace florimo {

class BioGrid;
class BioSphere;

class HabitatOverlay final : public engine::Component {
public:
    // Also label the border areas, which host no animals.
    bool LabelBorderSpheres = false;

    void OnEnable() override;
    void OnDisable() override;

    // The label of one area: its shares in percent and the names of the populations it suits.
    [[nodiscard]] static std::vector<std::string> Label(const BioSphere& sphere, const BioGrid& grid);

private:
    void Draw();
    int drawId = 0;
};

}  // namespace florimo
