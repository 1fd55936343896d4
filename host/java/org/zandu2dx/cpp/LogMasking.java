package org.zandu2dx.cpp;

import java.util.Locale;
import java.util.function.Predicate;

/**
 * Hides secrets before a text reaches the host's log, with the same rules as the native side's
 * masking: keys are kept, values of secret keys become "***". It scans rather than parses, so it
 * works on JSON fragments inside log lines, on JSON escaped into a JSON string and on query
 * strings.
 */
final class LogMasking {
    static final String MASK = "***";

    private static final String[] SECRET_PARTS = {"password", "passwd", "pwd", "token", "secret",
        "sign", "session", "cookie", "auth", "credential", "verifycode", "captcha", "order",
        "prepay", "nonce", "payinfo", "partnerid", "package", "trade"};
    private static final String[] ROUTING_KEYS = {"call", "task", "scene"};

    private LogMasking() {}

    static boolean isSecretKey(String key) {
        String lower = key.toLowerCase(Locale.ROOT);
        for (String part : SECRET_PARTS) {
            if (lower.contains(part)) {
                return true;
            }
        }
        return false;
    }

    /** Values of secret keys replaced by "***". */
    static String maskSecrets(String text) {
        if (text == null) {
            return null;
        }
        return new Masker(LogMasking::isSecretKey).mask(text, 0);
    }

    /**
     * For texts secret as a whole (order records, payment replies): every value hidden except
     * those of "call", "task" and "scene"; a text without keys becomes "***".
     */
    static String maskAllValues(String text) {
        if (text == null) {
            return null;
        }
        Masker masker = new Masker(key -> {
            for (String routing : ROUTING_KEYS) {
                if (routing.equals(key)) {
                    return false;
                }
            }
            return true;
        });
        String out = masker.mask(text, 0);
        return masker.keys == 0 && !text.isEmpty() ? MASK : out;
    }

    private static final class Masker {
        final Predicate<String> hide;
        int keys;

        Masker(Predicate<String> hide) { this.hide = hide; }

        String mask(String text, int depth) {
            StringBuilder out = new StringBuilder(text.length());
            int i = 0;
            int n = text.length();
            while (i < n) {
                char c = text.charAt(i);
                boolean escapedQuote = c == '\\' && i + 1 < n && text.charAt(i + 1) == '"';
                if (c == '"' || escapedQuote) {
                    i = quoted(text, i, escapedQuote, depth, out);
                    continue;
                }
                if (isIdentChar(c) && (i == 0 || !isIdentChar(text.charAt(i - 1)))) {
                    i = word(text, i, out);
                    continue;
                }
                out.append(c);
                i++;
            }
            return out.toString();
        }

        private int quoted(String text, int i, boolean escaped, int depth, StringBuilder out) {
            int q = escaped ? 2 : 1;
            int n = text.length();
            int close = findClose(text, i + q, escaped);
            if (close < 0) {
                out.append(text, i, n);
                return n;
            }
            String content = text.substring(i + q, close);
            int after = close + q;
            int k = skipSpace(text, after);
            if (k < n && text.charAt(k) == ':') {
                keys++;
                int value = skipSpace(text, k + 1);
                out.append(text, i, value);
                if (hide.test(content)) {
                    String quote = escaped ? "\\\"" : "\"";
                    out.append(quote).append(MASK).append(quote);
                    return valueEnd(text, value, escaped);
                }
                return value;
            }
            out.append(text, i, i + q);
            if (!escaped && depth < 2) {
                out.append(mask(content, depth + 1));
            } else {
                out.append(content);
            }
            out.append(text, close, close + q);
            return after;
        }

        private int word(String text, int i, StringBuilder out) {
            int n = text.length();
            int j = i;
            while (j < n && isIdentChar(text.charAt(j))) {
                j++;
            }
            String key = text.substring(i, j);
            out.append(key);
            if (j < n && text.charAt(j) == '=' && (j + 1 >= n || text.charAt(j + 1) != '=')) {
                keys++;
                out.append('=');
                int value = j + 1;
                if (hide.test(key)) {
                    out.append(MASK);
                    while (value < n && !isQueryStop(text.charAt(value))) {
                        value++;
                    }
                }
                return value;
            }
            return j;
        }
    }

    private static boolean isIdentChar(char c) {
        return (c < 128 && Character.isLetterOrDigit(c)) || c == '_' || c == '-' || c == '.';
    }

    private static boolean isScalarStop(char c) {
        return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    private static boolean isQueryStop(char c) {
        return c == '&' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == ','
            || c == ';' || c == '\\';
    }

    private static int skipSpace(String text, int i) {
        while (i < text.length() && Character.isWhitespace(text.charAt(i))) {
            i++;
        }
        return i;
    }

    private static int findClose(String text, int i, boolean escaped) {
        int n = text.length();
        while (i < n) {
            char c = text.charAt(i);
            if (c != '\\') {
                if (!escaped && c == '"') {
                    return i;
                }
                i++;
                continue;
            }
            if (!escaped) {
                i += 2;
                continue;
            }
            if (i + 1 < n && text.charAt(i + 1) == '"') {
                return i;
            }
            if (i + 3 < n && text.charAt(i + 1) == '\\' && text.charAt(i + 2) == '\\') {
                i += 4;
            } else {
                i += 2;
            }
        }
        return -1;
    }

    private static int valueEnd(String text, int i, boolean escaped) {
        int n = text.length();
        int q = escaped ? 2 : 1;
        if (i >= n) {
            return n;
        }
        if (quoteAt(text, i, escaped)) {
            int close = findClose(text, i + q, escaped);
            return close < 0 ? n : close + q;
        }
        char first = text.charAt(i);
        if (first == '{' || first == '[') {
            int nesting = 0;
            int p = i;
            while (p < n) {
                if (quoteAt(text, p, escaped)) {
                    int close = findClose(text, p + q, escaped);
                    if (close < 0) {
                        return n;
                    }
                    p = close + q;
                    continue;
                }
                char c = text.charAt(p);
                if (c == '{' || c == '[') {
                    nesting++;
                }
                if ((c == '}' || c == ']') && --nesting == 0) {
                    return p + 1;
                }
                p++;
            }
            return n;
        }
        int p = i;
        while (p < n && !isScalarStop(text.charAt(p)) && !(escaped && text.charAt(p) == '\\')) {
            p++;
        }
        return p;
    }

    private static boolean quoteAt(String text, int p, boolean escaped) {
        if (escaped) {
            return text.charAt(p) == '\\' && p + 1 < text.length() && text.charAt(p + 1) == '"';
        }
        return text.charAt(p) == '"';
    }
}
