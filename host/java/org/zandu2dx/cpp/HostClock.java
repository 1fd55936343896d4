package org.zandu2dx.cpp;

/**
 * The host's millisecond clock, the one seam through which the native side reads host time.
 * It follows the wall clock until a test sets it; from then on it stands still and moves only
 * when the test advances it, so guards timed by it can be tested without waiting.
 */
final class HostClock {
    private static final Object lock = new Object();
    private static boolean manual;
    private static long manualMillis;

    private HostClock() {}

    static long millis() {
        synchronized (lock) {
            return manual ? manualMillis : System.currentTimeMillis();
        }
    }

    /** Stops the clock at `millis`. */
    static void set(long millis) {
        synchronized (lock) {
            manual = true;
            manualMillis = millis;
        }
    }

    /** Moves a stopped clock on; a running clock is stopped at now plus `ms`. */
    static void advance(long ms) {
        synchronized (lock) {
            if (!manual) {
                manualMillis = System.currentTimeMillis();
                manual = true;
            }
            manualMillis += ms;
        }
    }

    static void useWallClock() {
        synchronized (lock) {
            manual = false;
        }
    }
}
