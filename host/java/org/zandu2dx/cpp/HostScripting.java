package org.zandu2dx.cpp;

import java.util.List;

/**
 * The scripting surface the native tests steer the stand-in host through (not host methods of
 * the phone): scripted answers, switched-off methods, the call log, settings, the host clock and
 * the host's log. Any thread. Resetting the host and reading its kept state stay with
 * AppActivity, which owns that state.
 */
public final class HostScripting {
    private HostScripting() {}

    /** The method returns `value` (parsed as its return type) and skips its desktop behaviour. */
    public static void scriptReturn(String method, String value) {
        HostScript.scriptReturn(method, value);
    }

    /** The method makes this reply (see HostScript); a negative delay replies inside the call. */
    public static void scriptReply(
        String method, String callback, String first, String second, long delayMs) {
        HostScript.scriptReply(method, callback, first, second, delayMs);
    }

    public static void scriptDisable(String method) { HostScript.disable(method); }

    public static void scriptEnable(String method) { HostScript.enable(method); }

    public static String callLog() { return HostScript.callLog(); }

    public static String lastCall(String method) { return HostScript.lastCall(method); }

    public static int callCount(String method) { return HostScript.callCount(method); }

    public static boolean awaitCalls(String method, int count, long timeoutMs) {
        return HostScript.awaitCalls(method, count, timeoutMs);
    }

    /** Waits until the host's UI and worker threads have nothing left to do. */
    public static boolean awaitIdle(long timeoutMs) { return HostThreads.awaitIdle(timeoutMs); }

    public static void setSetting(String name, String value) { HostSettings.set(name, value); }

    public static String getSetting(String name) { return HostSettings.get(name); }

    /** Stops the host clock at `millis`; advanceClock moves it on; a negative value restarts it. */
    public static void setClock(long millis) {
        if (millis < 0) {
            HostClock.useWallClock();
        } else {
            HostClock.set(millis);
        }
    }

    public static void advanceClock(long ms) { HostClock.advance(ms); }

    /** The host's recent log lines as a JSON array of texts. */
    public static String hostLog() {
        List<String> lines = HostLog.recentLines();
        return Json.stringify(lines);
    }

    public static String maskForLog(String text) { return LogMasking.maskSecrets(text); }

    public static String maskAllForLog(String text) { return LogMasking.maskAllValues(text); }
}
