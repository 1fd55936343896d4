package org.zandu2dx.cpp;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The scripting surface tests use to steer the stand-in host: canned answers per host method,
 * methods switched off so that the native side finds them missing, and a log of every call with
 * its method, signature and arguments. Thread-safe; the call log is in memory only and never
 * printed, so it may keep arguments as they came.
 *
 * A scripted method skips its desktop behaviour: it returns the scripted value (or 0, false, "")
 * and makes the scripted replies instead. A reply names the native callback to call and its
 * arguments, which may use ${task} (the "task" member of the JSON argument), ${json.NAME} (any
 * member) and ${argN} (the N-th argument, from 0). A reply with a negative delay is made inside
 * the host call, on the caller's thread; the others from one worker thread, in the scripted
 * order, each once its delay from the call has passed (a later one never overtakes an earlier).
 */
final class HostScript {
    private static final Pattern PLACEHOLDER = Pattern.compile("\\$\\{([^}]+)\\}");

    private static final class Reply {
        final String callback;
        final String first;
        final String second;
        final long delayMs;

        Reply(String callback, String first, String second, long delayMs) {
            this.callback = callback;
            this.first = first;
            this.second = second;
            this.delayMs = delayMs;
        }
    }

    private static final class Script {
        String returnValue;
        final List<Reply> replies = new ArrayList<>();
    }

    private static final Map<String, Script> scripts = new HashMap<>();
    private static final Set<String> disabled = ConcurrentHashMap.newKeySet();
    private static final List<Map<String, Object>> calls = new ArrayList<>();

    private HostScript() {}

    /** One call of a host method, as it came in. */
    static final class Call {
        final String method;
        final Object[] args;
        private final Script script;
        private Map<String, Object> json;

        Call(String method, Object[] args, Script script) {
            this.method = method;
            this.args = args;
            this.script = script;
        }

        /** The members of the first argument when it is a JSON object text. */
        Map<String, Object> json() {
            if (json == null) {
                json = args.length > 0 && args[0] instanceof String
                    ? Json.parseObject((String) args[0])
                    : new LinkedHashMap<>();
            }
            return json;
        }

        /** True when a test scripted this method; its replies have then been made or queued. */
        boolean scripted() {
            if (script == null) {
                return false;
            }
            long start = System.nanoTime();
            List<Runnable> later = new ArrayList<>();
            for (Reply reply : script.replies) {
                String first = expand(reply.first);
                String second = expand(reply.second);
                if (reply.delayMs < 0) {
                    AppActivity.deliver(reply.callback, first, second);
                } else {
                    // As a phone's screen answers: one after the other, in the scripted order.
                    later.add(() -> {
                        HostThreads.sleepUntil(start + reply.delayMs * 1_000_000L);
                        AppActivity.deliver(reply.callback, first, second);
                    });
                }
            }
            if (!later.isEmpty()) {
                HostThreads.worker(() -> later.forEach(Runnable::run));
            }
            return true;
        }

        String returnText(String neutral) {
            return script != null && script.returnValue != null ? script.returnValue : neutral;
        }

        long returnLong(long neutral) {
            try {
                return Long.parseLong(returnText(Long.toString(neutral)).trim());
            } catch (NumberFormatException e) {
                return neutral;
            }
        }

        boolean returnBoolean(boolean neutral) {
            return Boolean.parseBoolean(returnText(Boolean.toString(neutral)).trim());
        }

        String expand(String template) {
            if (template == null) {
                return "";
            }
            Matcher matcher = PLACEHOLDER.matcher(template);
            StringBuilder out = new StringBuilder();
            while (matcher.find()) {
                String name = matcher.group(1);
                String value;
                if (name.equals("task")) {
                    value = Json.text(json(), "task");
                } else if (name.startsWith("json.")) {
                    value = Json.text(json(), name.substring(5));
                } else if (name.startsWith("arg")) {
                    value = argText(name.substring(3));
                } else {
                    value = matcher.group(0);
                }
                matcher.appendReplacement(out, Matcher.quoteReplacement(value));
            }
            matcher.appendTail(out);
            return out.toString();
        }

        private String argText(String index) {
            try {
                int i = Integer.parseInt(index);
                return i >= 0 && i < args.length && args[i] != null ? String.valueOf(args[i]) : "";
            } catch (NumberFormatException e) {
                return "";
            }
        }
    }

    /** Records a call and returns it with the method's script, if any. */
    static Call enter(String method, String signature, Object... args) {
        Map<String, Object> entry = new LinkedHashMap<>();
        entry.put("method", method);
        entry.put("signature", signature);
        List<Object> values = new ArrayList<>();
        for (Object arg : args) {
            values.add(arg instanceof Integer ? Long.valueOf((Integer) arg) : arg);
        }
        entry.put("args", values);
        entry.put("thread", Thread.currentThread().getName());
        Script script;
        synchronized (calls) {
            calls.add(entry);
            calls.notifyAll();
        }
        synchronized (scripts) {
            script = scripts.get(method);
        }
        return new Call(method, args, script);
    }

    static void scriptReturn(String method, String value) {
        synchronized (scripts) {
            scripts.computeIfAbsent(method, m -> new Script()).returnValue = value;
        }
    }

    static void scriptReply(
        String method, String callback, String first, String second, long delayMs) {
        synchronized (scripts) {
            scripts.computeIfAbsent(method, m -> new Script())
                .replies.add(new Reply(callback, first, second, delayMs));
        }
    }

    static void disable(String method) { disabled.add(method); }

    static void enable(String method) { disabled.remove(method); }

    /** Switched off by a test or by the setting zandu.host.disabled (a comma list). */
    static boolean isDisabled(String method) {
        if (disabled.contains(method)) {
            return true;
        }
        String listed = HostSettings.get(HostSettings.DISABLED);
        return !listed.isEmpty() && Arrays.asList(listed.split("\\s*,\\s*")).contains(method);
    }

    /** Forgets scripts, switched-off methods and the call log. */
    static void reset() {
        synchronized (scripts) {
            scripts.clear();
        }
        disabled.clear();
        synchronized (calls) {
            calls.clear();
        }
    }

    static String callLog() {
        synchronized (calls) {
            return Json.stringify(calls);
        }
    }

    /** The latest call of the method as a JSON object, or "" when there was none. */
    static String lastCall(String method) {
        synchronized (calls) {
            for (int i = calls.size() - 1; i >= 0; i--) {
                if (method.equals(calls.get(i).get("method"))) {
                    return Json.stringify(calls.get(i));
                }
            }
        }
        return "";
    }

    static int callCount(String method) {
        synchronized (calls) {
            return countLocked(method);
        }
    }

    /** Waits until the method has been called at least `count` times in all. */
    static boolean awaitCalls(String method, int count, long timeoutMs) {
        long deadline = System.nanoTime() + timeoutMs * 1_000_000L;
        synchronized (calls) {
            while (countLocked(method) < count) {
                long left = (deadline - System.nanoTime()) / 1_000_000L;
                if (left <= 0) {
                    return false;
                }
                try {
                    calls.wait(left);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    return false;
                }
            }
            return true;
        }
    }

    private static int countLocked(String method) {
        int count = 0;
        for (Map<String, Object> call : calls) {
            if (method.equals(call.get("method"))) {
                count++;
            }
        }
        return count;
    }
}
