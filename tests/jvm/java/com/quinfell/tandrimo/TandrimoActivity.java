package com.quinfell.tandrimo;

/** The engine activity's one static service: opening an address (recorded here). */
public final class TandrimoActivity {
    private TandrimoActivity() {}

    public static void openURL(String address) {
        HostCalls.record("openURL", address);
    }
}
