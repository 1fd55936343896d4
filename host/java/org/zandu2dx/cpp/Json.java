package org.zandu2dx.cpp;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The little JSON the host needs: the native side's request texts in, reply texts and the call
 * log out. Objects read as insertion-ordered maps, arrays as lists, integral numbers as Long,
 * other numbers as Double; JSON null reads as Java null. Non-ASCII text is written as it is.
 *
 * The reader takes JSON as the standard writes it and nothing else (no leading zeros, no "2.",
 * no raw control characters in strings, only the four JSON white-space characters, one value),
 * and refuses arrays and objects nested deeper than {@link #MAX_DEPTH}, so a hostile answer
 * cannot run the thread out of stack.
 */
final class Json {
    /** The deepest nesting of arrays and objects read; the native side reads as deep. */
    static final int MAX_DEPTH = 256;

    private Json() {}

    /** Thrown for text that is not JSON. */
    static final class ParseError extends Exception {
        private static final long serialVersionUID = 1L;

        ParseError(String message, int at) { super(message + " at " + at); }
    }

    static Object parse(String text) throws ParseError {
        Parser parser = new Parser(text == null ? "" : text);
        parser.skipSpace();
        Object value = parser.value();
        parser.skipSpace();
        if (parser.pos != parser.text.length()) {
            throw new ParseError("trailing text", parser.pos);
        }
        return value;
    }

    /** The members of a JSON object text, or an empty map when the text is not an object. */
    @SuppressWarnings("unchecked")
    static Map<String, Object> parseObject(String text) {
        try {
            Object value = parse(text);
            if (value instanceof Map) {
                return (Map<String, Object>) value;
            }
        } catch (ParseError e) {
            // not an object: the caller sees no members
        }
        return new LinkedHashMap<>();
    }

    /** A member read as text: strings as they are, numbers and flags in JSON form, else "". */
    static String text(Map<String, Object> object, String key) {
        Object value = object.get(key);
        if (value == null || value instanceof Map || value instanceof List) {
            return "";
        }
        return value instanceof String ? (String) value : stringify(value);
    }

    static String stringify(Object value) {
        StringBuilder out = new StringBuilder();
        write(out, value);
        return out.toString();
    }

    private static void write(StringBuilder out, Object value) {
        if (value == null) {
            out.append("null");
        } else if (value instanceof String) {
            quote(out, (String) value);
        } else if (value instanceof Boolean || value instanceof Long || value instanceof Integer) {
            out.append(value);
        } else if (value instanceof Number) {
            double d = ((Number) value).doubleValue();
            if (Double.isNaN(d) || Double.isInfinite(d)) {
                out.append("null");
            } else if (d == Math.rint(d) && Math.abs(d) < 1e15) {
                out.append((long) d);
            } else {
                out.append(d);
            }
        } else if (value instanceof Map) {
            out.append('{');
            boolean first = true;
            for (Map.Entry<?, ?> entry : ((Map<?, ?>) value).entrySet()) {
                if (!first) {
                    out.append(',');
                }
                first = false;
                quote(out, String.valueOf(entry.getKey()));
                out.append(':');
                write(out, entry.getValue());
            }
            out.append('}');
        } else if (value instanceof List) {
            out.append('[');
            boolean first = true;
            for (Object item : (List<?>) value) {
                if (!first) {
                    out.append(',');
                }
                first = false;
                write(out, item);
            }
            out.append(']');
        } else {
            quote(out, value.toString());
        }
    }

    private static void quote(StringBuilder out, String s) {
        out.append('"');
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            switch (c) {
                case '"':
                    out.append("\\\"");
                    break;
                case '\\':
                    out.append("\\\\");
                    break;
                case '\n':
                    out.append("\\n");
                    break;
                case '\r':
                    out.append("\\r");
                    break;
                case '\t':
                    out.append("\\t");
                    break;
                case '\b':
                    out.append("\\b");
                    break;
                case '\f':
                    out.append("\\f");
                    break;
                default:
                    if (c < 0x20) {
                        out.append(String.format("\\u%04x", (int) c));
                    } else {
                        out.append(c);
                    }
            }
        }
        out.append('"');
    }

    private static final class Parser {
        final String text;
        int pos;
        int depth;

        Parser(String text) { this.text = text; }

        void skipSpace() {
            while (pos < text.length()) {
                char c = text.charAt(pos);
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                    return;
                }
                pos++;
            }
        }

        Object value() throws ParseError {
            if (pos >= text.length()) {
                throw new ParseError("unexpected end", pos);
            }
            char c = text.charAt(pos);
            switch (c) {
                case '{':
                    enter();
                    return object();
                case '[':
                    enter();
                    return array();
                case '"':
                    return string();
                case 't':
                    return literal("true", Boolean.TRUE);
                case 'f':
                    return literal("false", Boolean.FALSE);
                case 'n':
                    return literal("null", null);
                default:
                    if (c == '-' || (c >= '0' && c <= '9')) {
                        return number();
                    }
                    throw new ParseError("unexpected character", pos);
            }
        }

        void enter() throws ParseError {
            if (depth >= MAX_DEPTH) {
                throw new ParseError("nested deeper than " + MAX_DEPTH + " levels", pos);
            }
            depth++;
        }

        Object literal(String word, Object value) throws ParseError {
            if (!text.startsWith(word, pos)) {
                throw new ParseError("bad literal", pos);
            }
            pos += word.length();
            return value;
        }

        Map<String, Object> object() throws ParseError {
            Map<String, Object> members = new LinkedHashMap<>();
            pos++;
            skipSpace();
            if (pos < text.length() && text.charAt(pos) == '}') {
                pos++;
                depth--;
                return members;
            }
            while (true) {
                skipSpace();
                if (pos >= text.length() || text.charAt(pos) != '"') {
                    throw new ParseError("expected a key", pos);
                }
                String key = string();
                skipSpace();
                expect(':');
                skipSpace();
                members.put(key, value());
                skipSpace();
                if (pos < text.length() && text.charAt(pos) == ',') {
                    pos++;
                    continue;
                }
                expect('}');
                depth--;
                return members;
            }
        }

        List<Object> array() throws ParseError {
            List<Object> items = new ArrayList<>();
            pos++;
            skipSpace();
            if (pos < text.length() && text.charAt(pos) == ']') {
                pos++;
                depth--;
                return items;
            }
            while (true) {
                skipSpace();
                items.add(value());
                skipSpace();
                if (pos < text.length() && text.charAt(pos) == ',') {
                    pos++;
                    continue;
                }
                expect(']');
                depth--;
                return items;
            }
        }

        void expect(char c) throws ParseError {
            if (pos >= text.length() || text.charAt(pos) != c) {
                throw new ParseError("expected '" + c + "'", pos);
            }
            pos++;
        }

        String string() throws ParseError {
            StringBuilder out = new StringBuilder();
            pos++;
            while (pos < text.length()) {
                char c = text.charAt(pos++);
                if (c == '"') {
                    return out.toString();
                }
                if (c < 0x20) {
                    throw new ParseError("control character in a string", pos - 1);
                }
                if (c != '\\') {
                    out.append(c);
                    continue;
                }
                if (pos >= text.length()) {
                    break;
                }
                char e = text.charAt(pos++);
                switch (e) {
                    case '"':
                        out.append('"');
                        break;
                    case '\\':
                        out.append('\\');
                        break;
                    case '/':
                        out.append('/');
                        break;
                    case 'b':
                        out.append('\b');
                        break;
                    case 'f':
                        out.append('\f');
                        break;
                    case 'n':
                        out.append('\n');
                        break;
                    case 'r':
                        out.append('\r');
                        break;
                    case 't':
                        out.append('\t');
                        break;
                    case 'u':
                        out.append(unicodeEscape());
                        break;
                    default:
                        throw new ParseError("bad escape", pos);
                }
            }
            throw new ParseError("unterminated string", pos);
        }

        // Exactly four ASCII hexadecimal digits (Integer.parseInt would also take a sign).
        char unicodeEscape() throws ParseError {
            int code = 0;
            for (int i = 0; i < 4; i++) {
                char c = pos < text.length() ? text.charAt(pos) : 'x';
                int digit = c < 128 ? Character.digit(c, 16) : -1;
                if (digit < 0) {
                    throw new ParseError("bad escape", pos);
                }
                code = code * 16 + digit;
                pos++;
            }
            return (char) code;
        }

        // The standard's number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
        Object number() throws ParseError {
            int start = pos;
            if (text.charAt(pos) == '-') {
                pos++;
            }
            if (pos < text.length() && text.charAt(pos) == '0') {
                pos++;
            } else if (digits() == 0) {
                throw new ParseError("bad number", start);
            }
            boolean integral = true;
            if (pos < text.length() && text.charAt(pos) == '.') {
                pos++;
                integral = false;
                if (digits() == 0) {
                    throw new ParseError("no digits after the point", start);
                }
            }
            if (pos < text.length() && (text.charAt(pos) == 'e' || text.charAt(pos) == 'E')) {
                pos++;
                integral = false;
                if (pos < text.length() && (text.charAt(pos) == '+' || text.charAt(pos) == '-')) {
                    pos++;
                }
                if (digits() == 0) {
                    throw new ParseError("no digits in the exponent", start);
                }
            }
            String number = text.substring(start, pos);
            if (integral) {
                try {
                    return Long.parseLong(number);
                } catch (NumberFormatException e) {
                    // beyond 64 bits: read as a double below
                }
            }
            return Double.parseDouble(number);
        }

        private int digits() {
            int start = pos;
            while (pos < text.length() && text.charAt(pos) >= '0' && text.charAt(pos) <= '9') {
                pos++;
            }
            return pos - start;
        }
    }
}
