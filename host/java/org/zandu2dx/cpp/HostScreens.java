package org.zandu2dx.cpp;

import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The host's screens that answer later: log-in, payments, account pages. Each starts on the UI
 * thread (where the phone host would show its screen), does its waiting on a worker thread and
 * answers through CrossPlatformCallback: "call" 1 (success) or 2 (failure) with the request's
 * "task" for the task requests, the codes 5 (order record) and 3 or 4 (outcome) for WeChat Pay.
 */
final class HostScreens {
    private static final String ALIPAY_SUCCESS = "9000";
    private static final String ALIPAY_CANCELLED = "6001";
    /** What the log-in screen says when the service does not answer. */
    static final String SERVICE_UNREACHABLE = "无法连接服务器，请检查网络后再试";

    private HostScreens() {}

    private static long replyDelay() {
        return Math.max(0, HostSettings.getLong(HostSettings.REPLY_DELAY_MS, 0));
    }

    private static Map<String, Object> reply(String call, String task) {
        Map<String, Object> reply = new LinkedHashMap<>();
        reply.put("call", call);
        if (task != null) {
            reply.put("task", task);
        }
        return reply;
    }

    /**
     * The log-in screen: signs in with the configured account against the configured service.
     * A missing account is the user closing the screen: a cancelled log-in ("call" 2).
     */
    static void login(String task) {
        HostThreads.ui(() -> {
            HostLog.host("log-in screen for task " + task);
            HostThreads.later(replyDelay(), () -> {
                Map<String, Object> reply = loginReply(task);
                String refusal = Json.text(reply, "errorMessage");
                if (!refusal.isEmpty()) {
                    // The log-in screen says why, as the phone's does; the app shows nothing.
                    HostLog.host("log-in screen shows: " + refusal);
                    AppActivity.deliver("zanduToast", refusal, "", false);
                }
                AppActivity.deliverJson(reply, false);
                if ("1".equals(Json.text(reply, "call"))) {
                    // The log-in screen closes and the app's screen comes back, which the phone's
                    // activity tells the app by the refresh event: the screens a guest was shown
                    // (the parents' and the child centre) rebuild for the member.
                    AppActivity.deliver("sendNotify4MRWStruct", "everySceneRefresh", "0:", false);
                }
            });
        });
    }

    /**
     * The reading screen has ended (finishActivity): the app goes back to the book's detail page
     * when the text names the book that was read to its end, and to the bookshelf otherwise, by
     * the screen commands "scene" 7 and 1.
     */
    static void readingEnded(String text) {
        String bookId = Json.text(Json.parseObject(text == null ? "" : text), "bookid").trim();
        Map<String, Object> command = new LinkedHashMap<>();
        if (bookId.isEmpty()) {
            command.put("scene", "1");
        } else {
            command.put("scene", "7");
            command.put("id", bookId);
        }
        HostThreads.ui(() -> {
            HostLog.host("reading screen ended: back to "
                + (bookId.isEmpty() ? "the bookshelf" : "the detail page of book " + bookId));
            AppActivity.deliverJson(command, false);
        });
    }

    private static Map<String, Object> loginReply(String task) {
        String account = HostSettings.get(HostSettings.ACCOUNT).trim();
        if (account.isEmpty()) {
            HostLog.host(
                "log-in cancelled: no account is configured (" + HostSettings.ACCOUNT + ")");
            Map<String, Object> cancelled = reply("2", task);
            cancelled.put("cancel", "1");
            return cancelled;
        }
        Map<String, String> form = new LinkedHashMap<>();
        form.put("username", account);
        form.put("password", HostSettings.get(HostSettings.PASSWORD));
        form.put("resource", "android");
        try {
            Map<String, Object> answer = ServiceClient.post(ServiceClient.LOGIN_ROUTE, form);
            Object data = answer.get("data");
            if (!Boolean.TRUE.equals(answer.get("result")) || !(data instanceof Map)) {
                Map<String, Object> refused = reply("2", task);
                String message = Json.text(answer, "errorMessage");
                refused.put("errorMessage", message.isEmpty() ? "登录失败" : message);
                HostLog.host("log-in refused by the service");
                return refused;
            }
            @SuppressWarnings("unchecked") Map<String, Object> member = (Map<String, Object>) data;
            Map<String, Object> ok = reply("1", task);
            ok.put("memberId", number(member.get("memberId"), -999));
            ok.put("memberName", account);
            ok.put("memberSex", number(member.get("memberSex"), 0));
            ok.put("memberProvince", Json.text(member, "memberProvince"));
            ok.put("memberCity", Json.text(member, "memberCity"));
            String balance = Json.text(member, "balanceAmount");
            ok.put("balanceAmount", balance.isEmpty() ? "0" : balance);
            ok.put("qq", Json.text(member, "qq"));
            ok.put("weixin", Json.text(member, "weixin"));
            ok.put("sina", Json.text(member, "sina"));
            HostLog.host("log-in accepted for member " + ok.get("memberId"));
            return ok;
        } catch (ServiceClient.ServiceError e) {
            HostLog.host("log-in failed: " + e.getMessage());
            Map<String, Object> failed = reply("2", task);
            failed.put("errorMessage", SERVICE_UNREACHABLE);
            return failed;
        }
    }

    private static long number(Object value, long fallback) {
        if (value instanceof Number) {
            return ((Number) value).longValue();
        }
        if (value instanceof String) {
            try {
                return Long.parseLong(((String) value).trim());
            } catch (NumberFormatException e) {
                return fallback;
            }
        }
        return fallback;
    }

    /**
     * Settles a payment: through the service's payment route when one is configured
     * (zandu.pay.route, answered {"result":true} or {"code":0} for success), otherwise as the
     * setting zandu.pay.result says ("success", or anything else for a failed payment).
     */
    private static boolean settle(String channel, String orderId, Map<String, Object> order) {
        String route = HostSettings.get(HostSettings.PAY_ROUTE).trim();
        if (route.isEmpty()) {
            return "success".equalsIgnoreCase(
                HostSettings.get(HostSettings.PAY_RESULT, "success").trim());
        }
        Map<String, String> form = new LinkedHashMap<>();
        for (Map.Entry<String, Object> member : order.entrySet()) {
            form.put(member.getKey(),
                member.getValue() instanceof String ? (String) member.getValue()
                                                    : Json.stringify(member.getValue()));
        }
        form.put("channel", channel);
        form.put("orderid", orderId);
        try {
            Map<String, Object> answer = ServiceClient.post(route, form);
            Object code = answer.get("code");
            return Boolean.TRUE.equals(answer.get("result"))
                || (code instanceof Number && ((Number) code).longValue() == 0);
        } catch (ServiceClient.ServiceError e) {
            HostLog.host(channel + " payment failed: " + e.getMessage());
            return false;
        }
    }

    private static String newOrderId() {
        return "D" + HostClock.millis() + String.format("%04d", (int) (Math.random() * 10000));
    }

    /** The Alipay screen of a task request; a recharge also reports through getPayResult. */
    static void alipay(Map<String, Object> order) {
        String task = Json.text(order, "task");
        HostThreads.ui(() -> {
            HostLog.host("Alipay screen for task " + task);
            HostThreads.later(replyDelay(), () -> {
                String orderId = newOrderId();
                boolean paid = settle("alipay", orderId, order);
                Map<String, Object> answer = reply(paid ? "1" : "2", task);
                answer.put("resultStatus", paid ? ALIPAY_SUCCESS : ALIPAY_CANCELLED);
                answer.put("orderid", orderId);
                HostLog.host("Alipay payment of task " + task + (paid ? " succeeded" : " failed"));
                AppActivity.deliverJson(answer, true);
                if ("recharge".equals(Json.text(order, "contenttpye"))) {
                    AppActivity.setResultSlot(paid ? ALIPAY_SUCCESS : ALIPAY_CANCELLED);
                    AppActivity.deliver("getPayResult", "", "", true);
                }
            });
        });
    }

    /** The WeChat Pay screen: the order record first ("call" 5), then the outcome (3 or 4). */
    static void weixin(Map<String, Object> order) {
        HostThreads.ui(() -> {
            HostLog.host("WeChat Pay screen");
            HostThreads.later(replyDelay(), () -> {
                String orderId = newOrderId();
                Map<String, Object> record = reply("5", null);
                record.put("orderid", orderId);
                record.put("paytype", Json.text(order, "paytype"));
                record.put("contenttpye", Json.text(order, "contenttpye"));
                AppActivity.deliverJson(record, true);
                boolean paid = settle("wxpay", orderId, order);
                Map<String, Object> outcome = reply(paid ? "3" : "4", null);
                outcome.put("orderid", orderId);
                outcome.put("errCode", paid ? "0" : "-2");
                HostLog.host("WeChat payment" + (paid ? " succeeded" : " failed"));
                AppActivity.deliverJson(outcome, true);
            });
        });
    }

    /**
     * An account screen that the user completes (avatar change, binding, password change,
     * account sign-out): answers success with the request's members echoed.
     */
    static void accountScreen(String name, Map<String, Object> request) {
        String task = Json.text(request, "task");
        HostThreads.ui(() -> {
            HostLog.host(name + " screen for task " + task);
            HostThreads.later(replyDelay(), () -> {
                Map<String, Object> answer = reply("1", task);
                for (Map.Entry<String, Object> member : request.entrySet()) {
                    if (!member.getKey().equals("task") && !member.getKey().equals("call")) {
                        answer.put(member.getKey(), member.getValue());
                    }
                }
                AppActivity.deliverJson(answer, false);
            });
        });
    }
}
