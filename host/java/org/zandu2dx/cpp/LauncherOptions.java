package org.zandu2dx.cpp;

import java.util.ArrayList;
import java.util.List;

/**
 * The launcher's command line (zandu-launch): read whole before anything starts, so that a
 * wrong option ends the launcher at once with one line saying what is wrong and what to do.
 */
final class LauncherOptions {
    static final String USAGE = String.join("\n", "usage: zandu-launch [options]",
        "Starts the app in the stand-in host: the start scene, and the home scene with --home.", "",
        "  --frames N          run N frames and end (0, the default: until the app ends)",
        "  --window            draw into a window (the default where a display exists)",
        "  --headless          never open a window",
        "  --screenshot PATH   write the last frame as PNG",
        "  --set NAME=VALUE    a host setting, e.g. zandu.service.url=http://127.0.0.1:8080",
        "  --home              go on from the start scene to the home scene",
        "  --command JSON      a screen command at start, e.g. {\"scene\":\"1\"} (the shelf)",
        "  --event NAME        a custom event posted at start",
        "  --driver LIBRARY    a native library that runs the frames itself (the walk)",
        "  --demo              the engine's demo scene instead of the app",
        "  --help              this text", "");

    /** A command line that cannot be run: the message says what is wrong and what to do. */
    static final class UsageError extends Exception {
        private static final long serialVersionUID = 1L;

        UsageError(String message) { super(message); }
    }

    int frames;
    int display = RenderThread.DISPLAY_AUTO;
    String screenshot = "";
    boolean demo;
    boolean help;
    String driver = "";
    /** Callback name and text, in the order given. */
    final List<String[]> atStart = new ArrayList<>();
    /** Setting name and value, in the order given. */
    final List<String[]> settings = new ArrayList<>();

    private LauncherOptions() {}

    static LauncherOptions parse(String[] args) throws UsageError {
        LauncherOptions options = new LauncherOptions();
        for (int i = 0; i < args.length; i++) {
            String option = args[i];
            switch (option) {
                case "--help":
                case "-h":
                    options.help = true;
                    break;
                case "--window":
                    options.display = RenderThread.DISPLAY_WINDOW;
                    break;
                case "--headless":
                    options.display = RenderThread.DISPLAY_HEADLESS;
                    break;
                case "--demo":
                    options.demo = true;
                    break;
                case "--home":
                    options.atStart.add(
                        new String[] {"sendNotify4MRWStruct", "LoadSceneOverGoToIndex"});
                    break;
                case "--frames":
                    options.frames = frameCount(value(args, ++i, option, "a number of frames"));
                    break;
                case "--screenshot":
                    options.screenshot = value(args, ++i, option, "the PNG file to write");
                    break;
                case "--driver":
                    options.driver = value(args, ++i, option, "the driver library's path");
                    break;
                case "--event":
                    options.atStart.add(new String[] {
                        "sendNotify4MRWStruct", value(args, ++i, option, "an event name")});
                    break;
                case "--command":
                    options.atStart.add(new String[] {"CrossPlatformCallback",
                        command(value(args, ++i, option, "a JSON command"))});
                    break;
                case "--set":
                    options.settings.add(setting(value(args, ++i, option, "NAME=VALUE")));
                    break;
                default:
                    throw new UsageError("unknown option \"" + option + "\"");
            }
        }
        return options;
    }

    private static String value(String[] args, int at, String option, String what)
        throws UsageError {
        if (at >= args.length || args[at].startsWith("--")) {
            throw new UsageError(option + " needs " + what);
        }
        return args[at];
    }

    private static int frameCount(String text) throws UsageError {
        try {
            int frames = Integer.parseInt(text.trim());
            if (frames >= 0) {
                return frames;
            }
        } catch (NumberFormatException e) {
            // said below
        }
        throw new UsageError(
            "--frames needs a whole number of frames, 0 or more (0 runs until the app ends), not \""
            + text + "\"");
    }

    private static String command(String text) throws UsageError {
        try {
            if (Json.parse(text) instanceof java.util.Map) {
                return text;
            }
        } catch (Json.ParseError e) {
            // said below
        }
        throw new UsageError("--command needs a JSON object such as {\"scene\":\"1\"}, not \""
            + text + "\" (quote it for the shell)");
    }

    private static String[] setting(String pair) throws UsageError {
        int eq = pair.indexOf('=');
        if (eq <= 0) {
            throw new UsageError(
                "--set needs NAME=VALUE, such as zandu.account=13800000000, not \"" + pair + "\"");
        }
        return new String[] {pair.substring(0, eq), pair.substring(eq + 1)};
    }
}
