package org.zandu2dx.cpp;

import java.io.File;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/**
 * The stand-in host's settings. Each setting is named like a system property ("zandu.host.dir");
 * it is read from, in this order: a value set at run time (tests, the launcher's options), the
 * system property, the environment variable of the same name in upper case with '_' for '.'
 * ("ZANDU_HOST_DIR"), and the default. Secrets (the account's password) live only here and are
 * never logged.
 */
final class HostSettings {
    static final String DIR = "zandu.host.dir";
    static final String SERVICE_URL = "zandu.service.url";
    static final String ACCOUNT = "zandu.account";
    static final String PASSWORD = "zandu.password";
    static final String PAY_ROUTE = "zandu.pay.route";
    static final String PAY_RESULT = "zandu.pay.result";
    static final String NETWORK = "zandu.network";
    static final String VERSION = "zandu.version";
    static final String DEVICE_ID = "zandu.device.id";
    static final String VOICE_FILE = "zandu.voice.file";
    static final String DISABLED = "zandu.host.disabled";
    static final String REPLY_DELAY_MS = "zandu.host.replyDelayMs";
    static final String LIBRARY = "zandu.library";
    static final String START_COMMAND = "zandu.host.startCommand";

    private static final Map<String, String> overrides = new ConcurrentHashMap<>();

    private HostSettings() {}

    /** Sets a run-time value; null removes it so the property, environment or default apply. */
    static void set(String name, String value) {
        if (value == null) {
            overrides.remove(name);
        } else {
            overrides.put(name, value);
        }
    }

    static void clearOverrides() { overrides.clear(); }

    static String get(String name, String fallback) {
        String value = overrides.get(name);
        if (value == null) {
            value = System.getProperty(name);
        }
        if (value == null) {
            value = System.getenv(name.toUpperCase(Locale.ROOT).replace('.', '_'));
        }
        return value == null ? fallback : value;
    }

    static String get(String name) { return get(name, ""); }

    static long getLong(String name, long fallback) {
        try {
            return Long.parseLong(get(name, Long.toString(fallback)).trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    /** The folder under which the host keeps its downloads, photos, voice files and records. */
    static File baseDir() {
        String dir = get(DIR, "");
        if (dir.isEmpty()) {
            dir = new File(System.getProperty("java.io.tmpdir"), "zandu-host").getPath();
        }
        return new File(dir);
    }

    /** A folder under the base folder, created when missing. */
    static File folder(String name) {
        File folder = new File(baseDir(), name);
        if (!folder.isDirectory() && !folder.mkdirs()) {
            HostLog.host("cannot create the folder " + folder);
        }
        return folder;
    }
}
