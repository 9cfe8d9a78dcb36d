// The four services of the Java host. Each call goes one way; a method the host lacks is
// skipped and the game goes on as if it had been made.
#pragma once

#include <string_view>

namespace tandrimo::host {

inline constexpr std::string_view kHostClass = "com/quinfell/tandrimo/Tandrimo";
// The engine's Java activity, where the host opens addresses.
inline constexpr std::string_view kActivityClass = "com/quinfell/tandrimo/TandrimoActivity";

void showExitDialog();
// placement: "main", "mid" or "last". The name, misspelt as it is, is the Java method's own:
// the host looks it up by this exact string.
void showChartBoostInterstital(std::string_view placement);
void startAirPushAds();
void openURL(std::string_view address);

}  // namespace tandrimo::host
