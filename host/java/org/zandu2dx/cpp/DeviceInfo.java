package org.zandu2dx.cpp;

import java.io.File;
import java.io.IOException;
import java.net.InetAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;

/**
 * The device texts a phone host gives: 0 the model, 1 the maker, 2 the system version and 3 a
 * device identifier. The identifier is stable: a configured one, else one derived from the
 * machine id (or host and user name) and kept in the host folder, so the same desktop always
 * signs in as the same guest.
 */
final class DeviceInfo {
    private static final String ID_FILE = "device-id";

    private DeviceInfo() {}

    static String text(int index) {
        switch (index) {
            case 0:
                return "Desktop " + System.getProperty("os.arch", "");
            case 1:
                return "zandu2dx";
            case 2:
                return System.getProperty("os.name", "") + " "
                    + System.getProperty("os.version", "");
            case 3:
                return deviceId();
            default:
                return "";
        }
    }

    static synchronized String deviceId() {
        String configured = HostSettings.get(HostSettings.DEVICE_ID);
        if (!configured.isEmpty()) {
            return configured;
        }
        File file = new File(HostSettings.baseDir(), ID_FILE);
        try {
            if (file.isFile()) {
                String kept =
                    new String(Files.readAllBytes(file.toPath()), StandardCharsets.UTF_8).trim();
                if (kept.length() > 5) {
                    return kept;
                }
            }
        } catch (IOException e) {
            HostLog.host("cannot read " + file + ": " + e.getMessage());
        }
        String id = "desktop-" + digest(machineSeed()).substring(0, 16);
        try {
            File parent = file.getParentFile();
            if (parent != null) {
                parent.mkdirs();
            }
            Files.write(file.toPath(), id.getBytes(StandardCharsets.UTF_8));
        } catch (IOException e) {
            HostLog.host("cannot keep the device id in " + file + ": " + e.getMessage());
        }
        return id;
    }

    private static String machineSeed() {
        for (String path : new String[] {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            try {
                String id =
                    new String(Files.readAllBytes(new File(path).toPath()), StandardCharsets.UTF_8)
                        .trim();
                if (!id.isEmpty()) {
                    return id;
                }
            } catch (IOException e) {
                // try the next source
            }
        }
        String hostName = "";
        try {
            hostName = InetAddress.getLocalHost().getHostName();
        } catch (IOException e) {
            // a host without a name still has a user
        }
        return hostName + "/" + System.getProperty("user.name", "");
    }

    private static String digest(String seed) {
        try {
            byte[] hash =
                MessageDigest.getInstance("SHA-256").digest(seed.getBytes(StandardCharsets.UTF_8));
            StringBuilder hex = new StringBuilder();
            for (byte b : hash) {
                hex.append(String.format("%02x", b & 0xff));
            }
            return hex.toString();
        } catch (NoSuchAlgorithmException e) {
            return String.format("%016x", seed.hashCode() & 0xffffffffL);
        }
    }
}
