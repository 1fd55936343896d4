package org.zandu2dx.cpp;

/**
 * The launcher's entry point (zandu-launch). It reads the command line before the host class,
 * and with it the native library, is loaded: `--help` and a wrong option end it at once (exit 0
 * and 2) without starting the app.
 */
public final class Launcher {
    private Launcher() {}

    public static void main(String[] args) throws InterruptedException {
        LauncherOptions options;
        try {
            options = LauncherOptions.parse(args);
        } catch (LauncherOptions.UsageError e) {
            System.err.println("zandu-launch: " + e.getMessage() + "; see zandu-launch --help");
            System.exit(2);
            return;
        }
        if (options.help) {
            System.out.print(LauncherOptions.USAGE);
            System.exit(0);
            return;
        }
        AppActivity.launch(options);
    }
}
