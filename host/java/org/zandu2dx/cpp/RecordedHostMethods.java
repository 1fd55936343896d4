package org.zandu2dx.cpp;

/**
 * The host methods the native side has wrappers for but never calls: each is recorded in the call
 * log (so a script may still answer it) and logged, nothing more. AppActivity extends this class,
 * so that JNI finds these static methods on the host activity class like every other host method.
 */
abstract class RecordedHostMethods {
    RecordedHostMethods() {}

    private static void recordOnly(String method, String signature, Object... args) {
        HostScript.Call call = HostScript.enter(method, signature, args);
        if (!call.scripted()) {
            HostLog.host(method + "(...) recorded");
        }
    }

    public static void httpPost(String a, String b, String c, String d) {
        recordOnly("httpPost",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a, b, c,
            d);
    }

    public static void httpGet(String a, String b, String c) {
        recordOnly("httpGet", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a, b, c);
    }

    public static void httpGetRechargeOrderID(
        int a, int b, int c, String d, String e, String f, String g) {
        recordOnly("httpGetRechargeOrderID",
            "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a, b,
            c, d, e, f, g);
    }

    public static void httpBookStoreSceneCurrentlyPageBookListInfo(
        int a, int b, int c, String d, String e, String f) {
        recordOnly("httpBookStoreSceneCurrentlyPageBookListInfo",
            "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a, b, c, d, e, f);
    }

    public static void httpGetUserBuyBooks(int a, String b, String c) {
        recordOnly("httpGetUserBuyBooks", "(ILjava/lang/String;Ljava/lang/String;)V", a, b, c);
    }

    public static void httpLogIn(String a, String b, String c, String d) {
        recordOnly("httpLogIn",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a, b, c,
            d);
    }

    public static void httpDeleteChild(int a, int b, String c, String d) {
        recordOnly("httpDeleteChild", "(IILjava/lang/String;Ljava/lang/String;)V", a, b, c, d);
    }

    public static void httpAddChild(int a, String b, int c, String d, String e, String f) {
        recordOnly("httpAddChild",
            "(ILjava/lang/String;ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a, b,
            c, d, e, f);
    }

    public static void DownLoadImage(String a, String b, String c, String d, String e) {
        recordOnly("DownLoadImage",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
            a, b, c, d, e);
    }

    public static void httpGetChildDetails(int a, String b, String c) {
        recordOnly("httpGetChildDetails", "(ILjava/lang/String;Ljava/lang/String;)V", a, b, c);
    }

    public static void httpGetFirstChildHeadPortrait(int a, String b, String c) {
        recordOnly(
            "httpGetFirstChildHeadPortrait", "(ILjava/lang/String;Ljava/lang/String;)V", a, b, c);
    }

    public static void httpGetBookInfo(int a, String b, String c) {
        recordOnly("httpGetBookInfo", "(ILjava/lang/String;Ljava/lang/String;)V", a, b, c);
    }

    public static void httpBuyBookWithRedPacket(int a, int b, int c, String d, String e) {
        recordOnly("httpBuyBookWithRedPacket", "(IIILjava/lang/String;Ljava/lang/String;)V", a, b,
            c, d, e);
    }

    public static void httpGetUserRedPackets(int a, String b, String c) {
        recordOnly("httpGetUserRedPackets", "(ILjava/lang/String;Ljava/lang/String;)V", a, b, c);
    }

    public static void Comment(int a, int b, String c, String d, String e, int f) {
        recordOnly("Comment", "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", a, b,
            c, d, e, f);
    }

    public static void AccountRegiste(String a, String b) {
        recordOnly("AccountRegiste", "(Ljava/lang/String;Ljava/lang/String;)V", a, b);
    }

    public static void RechargeBuyBook(String a, int b, int c) {
        recordOnly("RechargeBuyBook", "(Ljava/lang/String;II)V", a, b, c);
    }

    public static void GetUserBalance(String a, String b) {
        recordOnly("GetUserBalance", "(Ljava/lang/String;Ljava/lang/String;)V", a, b);
    }

    public static void setMemberId(int id) { recordOnly("setMemberId", "(I)V", id); }

    public static void GotoBookInfoActivity(int bookId) {
        recordOnly("GotoBookInfoActivity", "(I)V", bookId);
    }

    public static void stopRequestByTag(int tag) { recordOnly("stopRequestByTag", "(I)V", tag); }

    public static void httpSaveReadRecord(
        int a, int b, int c, String d, String e, String f, String g) {
        recordOnly("httpSaveReadRecord",
            "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a, b,
            c, d, e, f, g);
    }
}
