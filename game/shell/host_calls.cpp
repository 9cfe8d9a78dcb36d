/*
 * Each function is one static call through the engine's host bridge, naming the Java method and
 * its JNI signature. "()V" takes nothing, hence std::nullopt; "(Ljava/lang/String;)V" takes one
 * string. Neither returns a value.
 */
#include "game/shell/host_calls.h"

#include "engine/host/host_bridge.h"

namespace tandrimo::host {

void showExitDialog() {
    tdm::host().callStatic(kHostClass, "showExitDialog", "()V", std::nullopt);
}

void showChartBoostInterstital(std::string_view placement) {
    tdm::host().callStatic(kHostClass, "showChartBoostInterstital", "(Ljava/lang/String;)V",
                           placement);
}

void startAirPushAds() {
    tdm::host().callStatic(kHostClass, "startAirPushAds", "()V", std::nullopt);
}

void openURL(std::string_view address) {
    tdm::host().callStatic(kActivityClass, "openURL", "(Ljava/lang/String;)V", address);
}

}  // namespace tandrimo::host
