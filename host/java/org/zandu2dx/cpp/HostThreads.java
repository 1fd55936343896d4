package org.zandu2dx.cpp;

import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The host's own threads, as on a phone: one "UI thread" (a single-thread executor named
 * "host-ui") that runs screen work in order, and short-lived worker threads ("host-worker-N")
 * for work that waits (network, pictures, delays). Replies to the native side are made from
 * these threads, never from the thread that called the host. All are daemons, so they never
 * keep the process alive; `awaitIdle` lets tests wait until everything handed over has run.
 */
final class HostThreads {
    private static final AtomicInteger workerSerial = new AtomicInteger();
    private static final Object idleLock = new Object();
    private static int pending;

    private static final ExecutorService ui = Executors.newSingleThreadExecutor(runnable -> {
        Thread thread = new Thread(runnable, "host-ui");
        thread.setDaemon(true);
        return thread;
    });

    private HostThreads() {}

    /** Runs the task on the UI thread, after what was handed to it before. */
    static void ui(Runnable task) {
        begin();
        ui.execute(() -> run(task));
    }

    /** Runs the task on a new worker thread. */
    static void worker(Runnable task) {
        begin();
        Thread thread =
            new Thread(() -> run(task), "host-worker-" + workerSerial.incrementAndGet());
        thread.setDaemon(true);
        thread.start();
    }

    /** Runs the task on a new worker thread after `delayMs` milliseconds. */
    static void later(long delayMs, Runnable task) {
        worker(() -> {
            sleep(delayMs);
            task.run();
        });
    }

    /** Sleeps until System.nanoTime() reaches `deadline` (at once when it has). */
    static void sleepUntil(long deadline) {
        long left = deadline - System.nanoTime();
        if (left > 0) {
            sleep((left + 999_999L) / 1_000_000L);
        }
    }

    static void sleep(long ms) {
        if (ms <= 0) {
            return;
        }
        try {
            Thread.sleep(ms);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    /** Waits until every task handed over so far (and those they handed over) has finished. */
    static boolean awaitIdle(long timeoutMs) {
        long deadline = System.nanoTime() + timeoutMs * 1_000_000L;
        synchronized (idleLock) {
            while (pending > 0) {
                long left = (deadline - System.nanoTime()) / 1_000_000L;
                if (left <= 0) {
                    return false;
                }
                try {
                    idleLock.wait(left);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    return false;
                }
            }
            return true;
        }
    }

    private static void begin() {
        synchronized (idleLock) {
            pending++;
        }
    }

    private static void run(Runnable task) {
        try {
            task.run();
        } catch (Throwable t) {
            HostLog.host("a host task failed: " + t);
        } finally {
            synchronized (idleLock) {
                pending--;
                idleLock.notifyAll();
            }
        }
    }
}
