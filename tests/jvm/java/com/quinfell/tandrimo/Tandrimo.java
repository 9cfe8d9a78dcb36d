package com.quinfell.tandrimo;

/** The host's static services, recording each call instead of showing or advertising. */
public final class Tandrimo {
    private Tandrimo() {}

    public static void showExitDialog() {
        HostCalls.record("showExitDialog", null);
    }

    public static void showChartBoostInterstital(String placement) {
        HostCalls.record("showChartBoostInterstital", placement);
    }

    public static void startAirPushAds() {
        HostCalls.record("startAirPushAds", null);
    }
}
