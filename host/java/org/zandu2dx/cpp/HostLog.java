package org.zandu2dx.cpp;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.List;

/**
 * The host's log: the platform-log stand-in that prints "tag: text" lines on standard output.
 * Every line is masked first (see LogMasking), whoever wrote it. The most recent lines are also
 * kept in memory so tests can read what the host printed.
 */
final class HostLog {
    private static final int KEPT_LINES = 500;
    private static final Deque<String> recent = new ArrayDeque<>();

    private HostLog() {}

    /** Prints one line under a tag; any thread. */
    static void print(String tag, String text) {
        String line =
            (tag == null ? "" : tag) + ": " + LogMasking.maskSecrets(text == null ? "" : text);
        synchronized (recent) {
            recent.addLast(line);
            while (recent.size() > KEPT_LINES) {
                recent.removeFirst();
            }
        }
        System.out.println(line);
        System.out.flush();
    }

    /** A line of the host's own, under the tag "host". */
    static void host(String text) { print("host", text); }

    static List<String> recentLines() {
        synchronized (recent) {
            return new ArrayList<>(recent);
        }
    }

    static void clear() {
        synchronized (recent) {
            recent.clear();
        }
    }
}
