package org.zandu2dx.cpp;

/**
 * The render thread of the launcher, as a phone host's GL thread: the native frame loop runs
 * on it from start to end, so the native side's render thread is a thread the VM knows.
 */
final class RenderThread extends Thread {
    private final int frames;
    private final int display;
    private final String screenshot;
    private final boolean demo;
    private volatile int result = 1;

    RenderThread(int frames, int display, String screenshot, boolean demo) {
        super("GLThread");
        this.frames = frames;
        this.display = display;
        this.screenshot = screenshot == null ? "" : screenshot;
        this.demo = demo;
    }

    static final int DISPLAY_AUTO = 0;
    static final int DISPLAY_WINDOW = 1;
    static final int DISPLAY_HEADLESS = 2;

    /**
     * Runs the engine's frame loop; returns its exit code (0 after a clean end). `display` is one
     * of the DISPLAY_ values (auto: a window where a display exists); a non-empty `screenshot`
     * names the PNG the last frame is written to; `demo` runs the engine's demo scene instead of
     * the application.
     */
    private static native int nativeRun(int frames, int display, String screenshot, boolean demo);

    @Override
    public void run() {
        try {
            result = nativeRun(frames, display, screenshot, demo);
        } catch (UnsatisfiedLinkError e) {
            HostLog.host("the native library is not loaded: " + e.getMessage());
            result = 1;
        }
    }

    int result() { return result; }
}
