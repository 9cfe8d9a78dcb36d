#include "game/checkup/xray.h"

namespace tandrimo {

bool Xray::setUp() {
    point = {120, 700};
    picture = add(tdm::sprite("x-ray/x-ray.png").at(312, 478.00024f));
    xray = picture;
    return true;
}

// The picture dies with the layer; the process-wide reference must not outlive it. A newer
// layer may already have replaced it (the next check-up is set up before this one goes).
Xray::~Xray() {
    if (xray == picture) xray = nullptr;
}

}  // namespace tandrimo
