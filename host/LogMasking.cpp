/*
 * Replaces values in JSON-like and query-like text with a mask while keeping the keys. One
 * left-to-right scan copies the text to the output; at a quote or at the start of a word it hands
 * over to a helper, which writes its part and returns the index where the scan goes on. A
 * predicate given by the caller decides from the key whether the value is hidden, so both public
 * maskers share the same scanner. The scanner also counts keys, which tells text with structure
 * from text without.
 */
#include "host/LogMasking.h"

#include <algorithm>
#include <cctype>

namespace host {
namespace {

// Matched as substrings of the lowercased key, so entries must be lower case. `accessToken`
// matches through "token", and `design` matches too, through "sign".
constexpr std::string_view kSecretParts[] = {
    "password", "passwd",  "pwd",        "token",      "secret",  "sign",  "session",
    "cookie",   "auth",    "credential", "verifycode", "captcha", "order", "prepay",
    "nonce",    "payinfo", "partnerid",  "package",    "trade"};

// Compared as whole keys with their case, unlike the parts above: `Call` is not a routing key.
constexpr std::string_view kRoutingKeys[] = {"call", "task", "scene"};

constexpr size_t kNone = std::string_view::npos;

bool isIdentChar(char c) {
    // The cast matters: `isalnum` is undefined for negative values, which bytes above 0x7F can be
    // as plain char.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

bool isScalarStop(char c) {
    return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The quote and the backslash keep a query value from running over the end of a string that
// encloses it.
bool isQueryStop(char c) {
    return c == '&' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == ',' ||
           c == ';' || c == '\\';
}

// Scans text for keys. A JSON key is a quoted string followed by ':'; the quote is either '"' or,
// inside a JSON string that carries JSON, the escaped '\"'. A query key is a word followed by
// '='. `hide` says whose values to replace.
template <typename Hide>
class Masker {
public:
    explicit Masker(const Hide& hide) : hide_(hide) {}

    int keysSeen() const { return keys_; }

    // Everything before `i` has already been written or masked; `depth` counts the strings the
    // scan has gone into.
    std::string mask(std::string_view text, int depth) {
        std::string out;
        out.reserve(text.size());
        size_t i = 0;
        const size_t n = text.size();
        while (i < n) {
            char c = text[i];
            bool escapedQuote = c == '\\' && i + 1 < n && text[i + 1] == '"';
            if (c == '"' || escapedQuote) {
                i = quoted(text, i, escapedQuote, depth, out);
                continue;
            }
            if (isIdentChar(c) && (i == 0 || !isIdentChar(text[i - 1]))) {
                i = word(text, i, out);
                continue;
            }
            out += c;
            ++i;
        }
        return out;
    }

private:
    // Handles the string that opens at `i` and returns where to go on. With a secret key, `"token"
    // : 12}` becomes `"token" : "***"}`: the spacing stays, and the number becomes a string so the
    // JSON remains well formed.
    size_t quoted(std::string_view text, size_t i, bool escaped, int depth, std::string& out) {
        const size_t q = escaped ? 2 : 1;
        const size_t n = text.size();
        size_t close = findClose(text, i + q, escaped);
        if (close == kNone) {
            out.append(text.substr(i));
            return n;
        }
        std::string_view content = text.substr(i + q, close - (i + q));
        size_t after = close + q;
        size_t k = skipSpace(text, after);
        // A colon after the closing quote, with or without space before it, is what makes the
        // string a key.
        if (k < n && text[k] == ':') {
            ++keys_;
            size_t value = skipSpace(text, k + 1);
            out.append(text.substr(i, value - i));
            if (hide_(content)) {
                // Uses the quote style of the key, so masked JSON inside a string does not end
                // that outer string early.
                std::string_view quote = escaped ? "\\\"" : "\"";
                out.append(quote).append(LogMasking::kMask).append(quote);
                return valueEnd(text, value, escaped);
            }
            // The main loop scans a shown value next, so keys nested in it are still checked.
            return value;
        }
        // A string value: JSON escaped into it is masked too.
        out.append(text.substr(i, q));
        if (!escaped && depth < 2) {
            // `"{\"pwd\":\"x\"}"` becomes `"{\"pwd\":\"***\"}"`: the inner scan gets the content
            // without its outer quotes.
            out += mask(content, depth + 1);
        } else {
            out.append(content);
        }
        out.append(text.substr(close, q));
        return after;
    }

    size_t word(std::string_view text, size_t i, std::string& out) {
        const size_t n = text.size();
        size_t j = i;
        while (j < n && isIdentChar(text[j]))
            ++j;
        std::string_view key = text.substr(i, j - i);
        out.append(key);
        // `a==b` is not taken for a key, while `token=` at the very end is.
        if (j < n && text[j] == '=' && (j + 1 >= n || text[j + 1] != '=')) {
            ++keys_;
            out += '=';
            size_t value = j + 1;
            if (hide_(key)) {
                out.append(LogMasking::kMask);
                while (value < n && !isQueryStop(text[value]))
                    ++value;
            }
            // For a shown key this is the start of its value, so in `a=token=x` the x is still
            // hidden.
            return value;
        }
        return j;
    }

    static size_t skipSpace(std::string_view text, size_t i) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        return i;
    }

    // Index of the closing quote sequence of a string that starts at `i`, or kNone.
    static size_t findClose(std::string_view text, size_t i, bool escaped) {
        const size_t n = text.size();
        while (i < n) {
            if (text[i] != '\\') {
                if (!escaped && text[i] == '"')
                    return i;
                ++i;
                continue;
            }
            if (!escaped) {
                // Skips the backslash and the character it escapes. This may step past the end,
                // which ends the loop with kNone.
                i += 2;
                continue;
            }
            if (i + 1 < n && text[i + 1] == '"')
                return i;
            // One level down, "\\\"" is a quote inside the inner string and "\\\\" a backslash.
            if (i + 3 < n && text[i + 1] == '\\' && text[i + 2] == '\\') {
                i += 4;
            } else {
                i += 2;
            }
        }
        return kNone;
    }

    // Index just past the value at `i`, which may be a string, an object or array, or a bare
    // scalar.
    static size_t valueEnd(std::string_view text, size_t i, bool escaped) {
        const size_t n = text.size();
        const size_t q = escaped ? 2 : 1;
        auto quoteAt = [&](size_t p) {
            return escaped ? (text[p] == '\\' && p + 1 < n && text[p + 1] == '"') : text[p] == '"';
        };
        if (i >= n)
            return n;
        if (quoteAt(i)) {
            size_t close = findClose(text, i + q, escaped);
            // An unterminated string counts as running to the end, so a cut-off secret is hidden
            // too.
            return close == kNone ? n : close + q;
        }
        if (text[i] == '{' || text[i] == '[') {
            // Both bracket kinds share one counter. Strings are skipped whole, so the brace inside
            // `{"a":"}"}` does not end the value.
            int nesting = 0;
            size_t p = i;
            while (p < n) {
                if (quoteAt(p)) {
                    size_t close = findClose(text, p + q, escaped);
                    if (close == kNone)
                        return n;
                    p = close + q;
                    continue;
                }
                if (text[p] == '{' || text[p] == '[')
                    ++nesting;
                if (text[p] == '}' || text[p] == ']') {
                    if (--nesting == 0)
                        return p + 1;
                }
                ++p;
            }
            return n;
        }
        // In escaped JSON a backslash also ends a scalar, since it can begin the next `\"`.
        size_t p = i;
        while (p < n && !isScalarStop(text[p]) && !(escaped && text[p] == '\\'))
            ++p;
        return p;
    }

    // Not owned: the predicate must outlive the masker.
    const Hide& hide_;
    int keys_ = 0;
};

template <typename Hide>
std::string maskWith(std::string_view text, const Hide& hide, int* keys) {
    Masker<Hide> masker(hide);
    std::string out = masker.mask(text, 0);
    if (keys)
        *keys = masker.keysSeen();
    return out;
}

}  // namespace

bool LogMasking::isSecretKey(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::string_view part : kSecretParts) {
        if (lower.find(part) != std::string::npos)
            return true;
    }
    return false;
}

std::string LogMasking::maskSecrets(std::string_view text) {
    return maskWith(
        text, [](std::string_view key) { return isSecretKey(key); }, nullptr);
}

// `{"call":"pay","id":7}` becomes `{"call":"pay","id":"***"}`.
std::string LogMasking::maskAllValues(std::string_view text) {
    int keys = 0;
    auto hide = [](std::string_view key) {
        return std::find(std::begin(kRoutingKeys), std::end(kRoutingKeys), key) ==
               std::end(kRoutingKeys);
    };
    std::string out = maskWith(text, hide, &keys);
    // Without any key nothing was masked, so the text is replaced whole.
    if (keys == 0 && !text.empty())
        return kMask;
    return out;
}

}  // namespace host
