// The stand-in host activity. Sections, in order: its kept state and the native library's loading;
// the native callbacks; delivering replies to the native side and the call log's notes; device,
// clock and folders; pictures; sharing, invitations and voice comments; other screens and system
// services, the account record; key requests it does not offer and the avatar upload; the JSON
// methods (log-in, payments, account screens, the clipboard, the end of reading); resetting the
// host and reading its state; the launcher.

package org.zandu2dx.cpp;

import java.io.File;
import java.io.IOException;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The stand-in for the phone's host activity. It loads the native library, offers every static
 * method the native side calls through JNI (same names and signatures as the phone host), and
 * calls the native side back through the exported native methods below, from its own threads
 * (see HostThreads). Behaviour is that of a desktop host: settings in place of screens (see
 * HostSettings), files under the host folder, everything recorded in the call log and logged
 * with secrets masked. Tests steer it through HostScripting, and reset it and read its state
 * through the script* methods at the end. The host methods the native side never calls are in
 * RecordedHostMethods, which this class extends.
 *
 * Run as a program it is the launcher: it starts the engine's frame loop on a render thread.
 */
public final class AppActivity extends RecordedHostMethods {
    private static volatile String resultSlot = "-1";
    private static volatile String clipboard = "";
    private static volatile String memberId = "-999";
    private static volatile String accountRecord = "";
    private static volatile boolean launcherMode;

    static {
        if (System.getProperty("java.awt.headless") == null) {
            System.setProperty("java.awt.headless", "true");
        }
        loadNativeLibrary();
    }

    private AppActivity() {}

    /** The member id the app last told the host (setUser4MemberId), "-999" for nobody. */
    static String memberIdText() { return memberId; }

    private static void loadNativeLibrary() {
        String library = HostSettings.get(HostSettings.LIBRARY, "zandu");
        if (library.isEmpty() || library.equals("none")) {
            return;
        }
        try {
            if (library.indexOf('/') >= 0) {
                System.load(new File(library).getAbsolutePath());
            } else {
                System.loadLibrary(library);
            }
        } catch (Throwable t) {
            HostLog.host("cannot load the native library " + library + ": " + t);
        }
    }

    // Native callbacks exported by the native library ------------------------------------------

    public static native void CrossPlatformCallback(String json);
    public static native void NetInterfaceCallback(String key, String result);
    public static native void getPayResult();
    public static native void CallBackPaySuccessGoToBuyBook();
    public static native void CallBackBookStoreSceneGetBookStorePageInfo();
    public static native void CallBackLoginSceneAccountRegisteSuccess();
    public static native void CallBackBookInfoSceneSendComment();
    public static native void CallBackhttpGetFirstChildHeadPortrait(String path);
    public static native void sendNotify4MRWStruct(String name, long value, String text);
    public static native void zanduToast(String text);
    public static native void CallBackTest();
    public static native void getPhoto();
    public static native void takePotos();

    /**
     * Calls one native callback by name. `first` and `second` are its texts; for
     * sendNotify4MRWStruct `second` is "value:text". "setM_result" fills the result slot, so a
     * script can prepare getPayResult. Secret replies are logged with every value masked.
     */
    static void deliver(String callback, String first, String second, boolean secret) {
        String shown = secret || callback.equals("setM_result") || isPaymentReply(callback, first)
            ? LogMasking.maskAllValues(first)
            : LogMasking.maskSecrets(first);
        HostLog.host("-> " + callback + (first.isEmpty() ? "" : " " + shown));
        try {
            switch (callback) {
                case "CrossPlatformCallback":
                    CrossPlatformCallback(first);
                    break;
                case "NetInterfaceCallback":
                    NetInterfaceCallback(first, second);
                    break;
                case "getPayResult":
                    getPayResult();
                    break;
                case "CallBackPaySuccessGoToBuyBook":
                    CallBackPaySuccessGoToBuyBook();
                    break;
                case "CallBackBookStoreSceneGetBookStorePageInfo":
                    CallBackBookStoreSceneGetBookStorePageInfo();
                    break;
                case "CallBackLoginSceneAccountRegisteSuccess":
                    CallBackLoginSceneAccountRegisteSuccess();
                    break;
                case "CallBackBookInfoSceneSendComment":
                    CallBackBookInfoSceneSendComment();
                    break;
                case "CallBackhttpGetFirstChildHeadPortrait":
                    CallBackhttpGetFirstChildHeadPortrait(first);
                    break;
                case "sendNotify4MRWStruct": {
                    int colon = second.indexOf(':');
                    String number = colon < 0 ? second : second.substring(0, colon);
                    long value = number.trim().isEmpty() ? -999 : Long.parseLong(number.trim());
                    sendNotify4MRWStruct(
                        first, value, colon < 0 ? "" : second.substring(colon + 1));
                    break;
                }
                case "zanduToast":
                    zanduToast(first);
                    break;
                case "CallBackTest":
                    CallBackTest();
                    break;
                case "getPhoto":
                    getPhoto();
                    break;
                case "takePotos":
                    takePotos();
                    break;
                case "setM_result":
                    setResultSlot(first);
                    break;
                default:
                    HostLog.host("no native callback named " + callback);
            }
        } catch (UnsatisfiedLinkError e) {
            HostLog.host("the native library does not offer " + callback + ": " + e.getMessage());
        } catch (RuntimeException e) {
            HostLog.host(callback + " failed: " + e);
        }
    }

    static void deliver(String callback, String first, String second) {
        deliver(callback, first, second, false);
    }

    static void deliverJson(Map<String, Object> reply, boolean secret) {
        deliver("CrossPlatformCallback", Json.stringify(reply), "", secret);
    }

    private static boolean isPaymentReply(String callback, String first) {
        if (!callback.equals("CrossPlatformCallback")) {
            return false;
        }
        String call = Json.text(Json.parseObject(first), "call");
        return call.equals("3") || call.equals("4") || call.equals("5");
    }

    /** Answers one key of a key request through NetInterfaceCallback, from a worker thread. */
    private static void answerKey(String key, String result) {
        HostThreads.later(Math.max(0, HostSettings.getLong(HostSettings.REPLY_DELAY_MS, 0)),
            () -> deliver("NetInterfaceCallback", key, result));
    }

    static void setResultSlot(String text) { resultSlot = text == null ? "" : text; }

    private static void note(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) {
                line.append(", ");
            }
            line.append(
                args[i] instanceof String ? "\"" + args[i] + "\"" : String.valueOf(args[i]));
        }
        HostLog.host(line.append(')').toString());
    }

    private static HostScript.Call enter(String method, String signature, Object... args) {
        return HostScript.enter(method, signature, args);
    }

    // Device, clock and folders ------------------------------------------------------------------

    public static String getPhoneInfo(int index) {
        HostScript.Call call = enter("getPhoneInfo", "(I)Ljava/lang/String;", index);
        if (call.scripted()) {
            return call.returnText("");
        }
        return DeviceInfo.text(index);
    }

    public static long getMillsTime() {
        HostScript.Call call = enter("getMillsTime", "()J");
        if (call.scripted()) {
            return call.returnLong(0);
        }
        return HostClock.millis();
    }

    public static String getAppVersion() {
        HostScript.Call call = enter("getAppVersion", "()Ljava/lang/String;");
        if (call.scripted()) {
            return call.returnText("");
        }
        return HostSettings.get(HostSettings.VERSION, "1.0.0");
    }

    /** Connected unless zandu.network is "none"; offline with `show` answers `key`. */
    public static boolean IsNetConnect(boolean show, String key) {
        HostScript.Call call = enter("IsNetConnect", "(ZLjava/lang/String;)Z", show, key);
        if (call.scripted()) {
            return call.returnBoolean(false);
        }
        boolean connected =
            !"none".equalsIgnoreCase(HostSettings.get(HostSettings.NETWORK, "wifi").trim());
        if (!connected && show && key != null) {
            HostThreads.ui(() -> deliver("NetInterfaceCallback", key, ""));
        }
        return connected;
    }

    public static boolean IsWifi() {
        HostScript.Call call = enter("IsWifi", "()Z");
        if (call.scripted()) {
            return call.returnBoolean(false);
        }
        return "wifi".equalsIgnoreCase(HostSettings.get(HostSettings.NETWORK, "wifi").trim());
    }

    public static String GetPhotoPath() {
        HostScript.Call call = enter("GetPhotoPath", "()Ljava/lang/String;");
        if (call.scripted()) {
            return call.returnText("");
        }
        return HostSettings.folder("photos").getAbsolutePath();
    }

    public static String GetDownloadPath() {
        HostScript.Call call = enter("GetDownloadPath", "()Ljava/lang/String;");
        if (call.scripted()) {
            return call.returnText("");
        }
        return HostSettings.folder("download").getAbsolutePath();
    }

    public static void Log(String tag, String text) {
        HostScript.Call call = enter("Log", "(Ljava/lang/String;Ljava/lang/String;)V", tag, text);
        if (call.scripted()) {
            return;
        }
        HostLog.print(tag, text);
    }

    public static void setM_result(String text) {
        HostScript.Call call = enter("setM_result", "(Ljava/lang/String;)V", text);
        if (call.scripted()) {
            return;
        }
        setResultSlot(text);
    }

    public static String getM_result() {
        HostScript.Call call = enter("getM_result", "()Ljava/lang/String;");
        if (call.scripted()) {
            return call.returnText("");
        }
        return resultSlot;
    }

    // Pictures -----------------------------------------------------------------------------------

    public static void cutTheRounded(
        String src, String dst, int width, int height, String okKey, String errKey) {
        HostScript.Call call = enter("cutTheRounded",
            "(Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;Ljava/lang/String;)V", src,
            dst, width, height, okKey, errKey);
        if (call.scripted()) {
            return;
        }
        note("cutTheRounded", src, dst, width, height);
        HostThreads.worker(() -> {
            try {
                Pictures.cutRound(new File(src), new File(dst), width, height);
                deliver("NetInterfaceCallback", okKey, dst);
            } catch (IOException | RuntimeException e) {
                deliver("NetInterfaceCallback", errKey, "cutTheRounded: " + e.getMessage());
            }
        });
    }

    /** The photo named `name` in the photo folder (or a path) is scaled down in place. */
    public static void GetPortartByTakePhotoPath(String name) {
        HostScript.Call call = enter("GetPortartByTakePhotoPath", "(Ljava/lang/String;)V", name);
        if (call.scripted()) {
            return;
        }
        File file = new File(name);
        if (!file.isAbsolute()) {
            file = new File(HostSettings.folder("photos"), name);
        }
        try {
            Pictures.compressInPlace(file);
            note("GetPortartByTakePhotoPath", file.getPath());
        } catch (IOException e) {
            HostLog.host("GetPortartByTakePhotoPath: " + e.getMessage());
        }
    }

    public static void saveQRcode() {
        HostScript.Call call = enter("saveQRcode", "()V");
        if (call.scripted()) {
            return;
        }
        File dst = new File(HostSettings.folder("photos"), "qrcode.png");
        try {
            Pictures.writeQrCode(dst);
            note("saveQRcode", dst.getPath());
        } catch (IOException e) {
            HostLog.host("saveQRcode: " + e.getMessage());
        }
    }

    /** The camera: a picture is put at `name` in the photo folder, then takePotos is called. */
    public static void TakePhotos(String name) {
        HostScript.Call call = enter("TakePhotos", "(Ljava/lang/String;)V", name);
        if (call.scripted()) {
            return;
        }
        HostThreads.worker(() -> {
            try {
                Pictures.takePicture(HostSettings.folder("camera"),
                    new File(HostSettings.folder("photos"), name), 0, 0);
                deliver("takePotos", "", "");
            } catch (IOException e) {
                HostLog.host("TakePhotos: " + e.getMessage());
            }
        });
    }

    public static void openPhotoAlbumSelectImage(
        String name, String folder, int width, int height, String okKey, String errKey) {
        HostScript.Call call = enter("openPhotoAlbumSelectImage",
            "(Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;Ljava/lang/String;)V", name,
            folder, width, height, okKey, errKey);
        if (call.scripted()) {
            return;
        }
        pickPicture("album", name, folder, width, height, okKey, errKey);
    }

    public static void photographAlbumSelectImage(
        String name, String folder, String okKey, String errKey) {
        HostScript.Call call = enter("photographAlbumSelectImage",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", name,
            folder, okKey, errKey);
        if (call.scripted()) {
            return;
        }
        pickPicture("camera", name, folder, 0, 0, okKey, errKey);
    }

    private static void pickPicture(String source, String name, String folder, int width,
        int height, String okKey, String errKey) {
        HostThreads.worker(() -> {
            File dst = new File(folder, name);
            try {
                Pictures.takePicture(HostSettings.folder(source), dst, width, height);
                deliver("NetInterfaceCallback", okKey, dst.getPath());
            } catch (IOException e) {
                deliver("NetInterfaceCallback", errKey, e.getMessage());
            }
        });
    }

    // Sharing, invitations, voice comments -------------------------------------------------------

    public static void inviteRegister(int memberId, String url, String okKey, String errKey) {
        HostScript.Call call =
            enter("inviteRegister", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                memberId, url, okKey, errKey);
        if (call.scripted()) {
            return;
        }
        note("inviteRegister", memberId, url);
        HostThreads.ui(() -> answerKey(okKey, "desktop"));
    }

    /**
     * The voice-comment screen: "records" the voice file from the settings (zandu.voice.file) or
     * the first file of the host's voice folder, sends it (okKey with its path) and closes
     * (closeKey); with no voice file it reports a failure before closing.
     */
    public static void commentTheRecording(int bookId, int memberId, int types, String memberName,
        String filePath, String okKey, String failKey, String closeKey) {
        HostScript.Call call = enter("commentTheRecording",
            "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
            bookId, memberId, types, memberName, filePath, okKey, failKey, closeKey);
        if (call.scripted()) {
            return;
        }
        note("commentTheRecording", bookId, memberId, types);
        HostThreads.ui(
            ()
                -> HostThreads.later(
                    Math.max(0, HostSettings.getLong(HostSettings.REPLY_DELAY_MS, 0)), () -> {
                        File voice = voiceFile();
                        if (voice != null) {
                            deliver("NetInterfaceCallback", okKey, voice.getAbsolutePath());
                        } else {
                            deliver("NetInterfaceCallback", failKey, "no voice recording");
                        }
                        deliver("NetInterfaceCallback", closeKey, "");
                    }));
    }

    private static File voiceFile() {
        String configured = HostSettings.get(HostSettings.VOICE_FILE);
        if (!configured.isEmpty()) {
            File file = new File(configured);
            return file.isFile() ? file : null;
        }
        File[] files = HostSettings.folder("voice").listFiles(File::isFile);
        if (files == null || files.length == 0) {
            return null;
        }
        Arrays.sort(files);
        return files[0];
    }

    public static void Share(
        String a, String b, String c, String d, String e, String okKey, String errKey) {
        HostScript.Call call = enter("Share",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
            a, b, c, d, e, okKey, errKey);
        if (call.scripted()) {
            return;
        }
        note("Share", a, b, c, d, e);
        HostThreads.ui(() -> answerKey(okKey, "desktop"));
    }

    // Other screens and system services ----------------------------------------------------------

    public static void InstallApk(String path) {
        HostScript.Call call = enter("InstallApk", "(Ljava/lang/String;)V", path);
        if (call.scripted()) {
            return;
        }
        note("InstallApk", path, new File(path).isFile() ? "present" : "missing");
    }

    public static void GotoUrl(String url) {
        HostScript.Call call = enter("GotoUrl", "(Ljava/lang/String;)V", url);
        if (call.scripted()) {
            return;
        }
        note("GotoUrl", url);
    }

    public static void ToastAndroid(String text) {
        HostScript.Call call = enter("ToastAndroid", "(Ljava/lang/String;)V", text);
        if (call.scripted()) {
            return;
        }
        note("ToastAndroid", text);
    }

    /** Leaves the app; only the launcher really ends the process. */
    public static void exit() {
        HostScript.Call call = enter("exit", "()V");
        if (call.scripted()) {
            return;
        }
        note("exit");
        if (launcherMode) {
            HostThreads.worker(() -> System.exit(0));
        }
    }

    public static String Pay(
        String a, String b, String c, String d, String e, String f, String g, String h) {
        HostScript.Call call = enter("Pay",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
            a, b, c, d, e, f, g, h);
        if (call.scripted()) {
            return call.returnText("");
        }
        HostLog.host("Pay(...) settled by the settings");
        return "success".equalsIgnoreCase(
                   HostSettings.get(HostSettings.PAY_RESULT, "success").trim())
            ? "9000"
            : "6001";
    }

    public static void AccountWrite(
        long a, String b, String c, long d, String e, String f, long g) {
        HostScript.Call call = enter("AccountWrite",
            "(JLjava/lang/String;Ljava/lang/String;JLjava/lang/String;Ljava/lang/String;J)V", a, b,
            c, d, e, f, g);
        if (call.scripted()) {
            return;
        }
        accountRecord = Json.stringify(Arrays.asList(a, b, c, d, e, f, g));
        HostLog.host("AccountWrite(...) kept");
    }

    public static String AccountRead() {
        HostScript.Call call = enter("AccountRead", "()Ljava/lang/String;");
        if (call.scripted()) {
            return call.returnText("");
        }
        return accountRecord;
    }

    // Key requests the native side has wrappers for but never makes: answered as failures, so
    // whoever registered the keys is not left waiting.

    private static void unsupportedKeyRequest(String method, String errKey) {
        HostLog.host(method + "(...) is not offered by the desktop host");
        answerKey(errKey, method + " is not offered by the desktop host");
    }

    public static void httpUpFile(String a, String b, String c, String okKey, String errKey) {
        HostScript.Call call = enter("httpUpFile",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
            a, b, c, okKey, errKey);
        if (!call.scripted()) {
            unsupportedKeyRequest("httpUpFile", errKey);
        }
    }

    public static void httpGetVIPOrderID(
        int a, int b, int c, String d, String e, String okKey, String errKey) {
        HostScript.Call call = enter("httpGetVIPOrderID",
            "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a, b,
            c, d, e, okKey, errKey);
        if (!call.scripted()) {
            unsupportedKeyRequest("httpGetVIPOrderID", errKey);
        }
    }

    /**
     * Uploads the picture at `path` as the portrait of child `childId` of member `memberId`:
     * the ok key gets the portrait's address at the service, the error key the reason.
     */
    public static void UpImage(
        int childId, String path, int memberId, String okKey, String errKey) {
        HostScript.Call call =
            enter("UpImage", "(ILjava/lang/String;ILjava/lang/String;Ljava/lang/String;)V", childId,
                path, memberId, okKey, errKey);
        if (call.scripted()) {
            return;
        }
        HostThreads.worker(() -> {
            try {
                String url = AvatarScreen.upload(childId, new File(path), memberId);
                answerKey(okKey, url);
            } catch (AvatarScreen.UploadError e) {
                answerKey(errKey, e.getMessage());
            }
        });
    }

    // JSON methods: one text in (as a rule a JSON object), one text out ---------------------------

    private static final String JSON_SIGNATURE = "(Ljava/lang/String;)Ljava/lang/String;";

    private static HostScript.Call enterJson(String method, String text) {
        return enter(method, JSON_SIGNATURE, text);
    }

    private static String plain(String method, String text) {
        HostScript.Call call = enterJson(method, text);
        if (call.scripted()) {
            return call.returnText("");
        }
        note(method, text);
        return "";
    }

    private static String taskScreen(String method, String text) {
        HostScript.Call call = enterJson(method, text);
        if (call.scripted()) {
            return call.returnText("");
        }
        note(method, text);
        Map<String, Object> request = call.json();
        if (Json.text(request, "task").isEmpty()) {
            HostLog.host(method + ": the request has no task, nothing to answer");
            return "";
        }
        HostScreens.accountScreen(method, request);
        return "";
    }

    public static String loginActivity(String text) {
        HostScript.Call call = enterJson("loginActivity", text);
        if (call.scripted()) {
            return call.returnText("");
        }
        note("loginActivity", text);
        HostScreens.login(Json.text(call.json(), "task"));
        return "";
    }

    public static String newMyAliPay(String text) {
        HostScript.Call call = enterJson("newMyAliPay", text);
        if (call.scripted()) {
            return call.returnText("");
        }
        note("newMyAliPay", text);
        HostScreens.alipay(call.json());
        return "";
    }

    public static String newWeixinPay(String text) {
        HostScript.Call call = enterJson("newWeixinPay", text);
        if (call.scripted()) {
            return call.returnText("");
        }
        note("newWeixinPay", text);
        HostScreens.weixin(call.json());
        return "";
    }

    public static String replaceavatarActivity(String text) {
        HostScript.Call call = enterJson("replaceavatarActivity", text);
        if (call.scripted()) {
            return call.returnText("");
        }
        note("replaceavatarActivity", text);
        if (Json.text(call.json(), "task").isEmpty()) {
            HostLog.host("replaceavatarActivity: the request has no task, nothing to answer");
            return "";
        }
        AvatarScreen.open(
            call.json(), Math.max(0, HostSettings.getLong(HostSettings.REPLY_DELAY_MS, 0)));
        return "";
    }

    public static String bindPhoneActivity(String text) {
        return taskScreen("bindPhoneActivity", text);
    }

    public static String bindThirdActivity(String text) {
        return taskScreen("bindThirdActivity", text);
    }

    public static String offLineActivity(String text) {
        return taskScreen("offLineActivity", text);
    }

    public static String ChangePasswordActivity(String text) {
        return taskScreen("ChangePasswordActivity", text);
    }

    public static String OffLineMessageActivity(String text) {
        return plain("OffLineMessageActivity", text);
    }

    public static String setUser4MemberId(String text) {
        HostScript.Call call = enterJson("setUser4MemberId", text);
        if (call.scripted()) {
            return call.returnText("");
        }
        memberId = text == null ? "" : text;
        note("setUser4MemberId", text);
        return "";
    }

    public static String deletequdao(String text) { return plain("deletequdao", text); }

    public static String CtrlC(String text) {
        HostScript.Call call = enterJson("CtrlC", text);
        if (call.scripted()) {
            return call.returnText("");
        }
        clipboard = text == null ? "" : text;
        note("CtrlC", text);
        return "";
    }

    public static String showBanner(String text) { return plain("showBanner", text); }

    public static String pinglunApp(String text) { return plain("pinglunApp", text); }

    public static String yijianfankui(String text) { return plain("yijianfankui", text); }

    /** Ends the reading screen and brings the app back (see HostScreens.readingEnded). */
    public static String finishActivity(String text) {
        HostScript.Call call = enterJson("finishActivity", text);
        if (call.scripted()) {
            return call.returnText("");
        }
        note("finishActivity", text);
        HostScreens.readingEnded(text);
        return "";
    }

    public static String gotoQQ(String text) { return plain("gotoQQ", text); }

    public static String ShareWeb(String text) { return plain("ShareWeb", text); }

    // Scripting surface for tests (not host methods of the phone) --------------------------------

    /**
     * Forgets scripts, switched-off methods, the call log, kept log lines and run-time settings.
     * The clock is left as it is: a test that scripts anew mid-way keeps its own time, and
     * setClock(-1) starts the wall clock again.
     */
    public static void scriptReset() {
        HostThreads.awaitIdle(2000);
        HostScript.reset();
        HostLog.clear();
        HostSettings.clearOverrides();
        resultSlot = "-1";
        clipboard = "";
        memberId = "-999";
        accountRecord = "";
    }

    /** Asked by the native side's method lookup: a switched-off method counts as missing. */
    public static boolean isMethodDisabled(String method) {
        return method != null && HostScript.isDisabled(method);
    }

    /** What the host keeps: result slot, clipboard, member id, account record, as JSON. */
    public static String hostState() {
        Map<String, Object> state = new LinkedHashMap<>();
        state.put("result", resultSlot);
        state.put("clipboard", clipboard);
        state.put("memberId", memberId);
        state.put("account", accountRecord);
        return Json.stringify(state);
    }

    // The launcher -------------------------------------------------------------------------------

    /** The launcher's entry point as well: see Launcher and LauncherOptions. */
    public static void main(String[] args) throws InterruptedException { Launcher.main(args); }

    /**
     * Starts the engine with the launcher's options: the frame loop on the render thread
     * "GLThread", then the start command and the options' commands and events in their order.
     */
    static void launch(LauncherOptions options) throws InterruptedException {
        launcherMode = true;
        for (String[] setting : options.settings) {
            HostSettings.set(setting[0], setting[1]);
        }
        if (!options.driver.isEmpty()) {
            try {
                System.load(new File(options.driver).getAbsolutePath());
            } catch (Throwable t) {
                HostLog.host("cannot load the driver " + options.driver + ": " + t);
                System.exit(1);
            }
        }
        RenderThread render =
            new RenderThread(options.frames, options.display, options.screenshot, options.demo);
        render.start();
        String start = HostSettings.get(HostSettings.START_COMMAND);
        if (!start.isEmpty()) {
            HostThreads.ui(() -> deliver("CrossPlatformCallback", start, ""));
        }
        for (String[] call : options.atStart) {
            HostThreads.ui(() -> deliver(call[0], call[1], ""));
        }
        render.join();
        HostThreads.awaitIdle(2000);
        System.exit(render.result());
    }
}
