package com.quinfell.tandrimo;

import java.util.ArrayList;
import java.util.List;

/** What the game asked of the host's static services, in order. */
final class HostCalls {
    record Call(String method, String argument) {
        @Override
        public String toString() {
            return argument == null ? method + "()" : method + "(\"" + argument + "\")";
        }
    }

    private static final List<Call> calls = new ArrayList<>();
    private static String failing;

    private HostCalls() {}

    static synchronized void record(String method, String argument) {
        calls.add(new Call(method, argument));
        if (method.equals(failing)) {
            failing = null;
            throw new IllegalStateException("host method " + method + " fails on purpose");
        }
    }

    /** The next call of this method throws once it is recorded, as a broken host would. */
    static synchronized void failNext(String method) {
        failing = method;
    }

    static synchronized List<Call> all() {
        return List.copyOf(calls);
    }

    static synchronized void clear() {
        calls.clear();
        failing = null;
    }

    static synchronized long count(String method, String argument) {
        return calls.stream().filter(c -> c.equals(new Call(method, argument))).count();
    }
}
