package com.quinfell.tandrimo;

/** A host that never got an exit dialog: the game must skip that call and go on. */
public final class Tandrimo {
    private Tandrimo() {}

    public static void showChartBoostInterstital(String placement) {
        HostCalls.record("showChartBoostInterstital", placement);
    }

    public static void startAirPushAds() {
        HostCalls.record("startAirPushAds", null);
    }
}
