#pragma once

#include <string>
#include <string_view>

namespace host {

/// Hides secrets in texts before they reach a log. The texts are JSON objects, query strings and
/// log lines that contain either; the masking keeps every key and replaces only values, so a log
/// still shows what was sent. It scans rather than parses, so it also works on a JSON fragment
/// inside a log line and on JSON that was escaped into a JSON string. Pure functions, any thread.
/// The stand-in host's Java side masks with the same rules.
class LogMasking {
public:
    /// The replacement for a hidden value.
    static constexpr const char* kMask = "***";

    /// Replaces the values of secret keys (passwords, tokens, signatures, verification codes,
    /// order and payment data; see `isSecretKey`) with "***": `"password":"x"` becomes
    /// `"password":"***"`, `token=abc&a=1` becomes `token=***&a=1`, and an object or array under a
    /// secret key is hidden whole.
    static std::string maskSecrets(std::string_view text);

    /// For texts that are secret as a whole (an order record, a payment reply): every value is
    /// replaced except those of "call", "task" and "scene", which route a host reply; a text
    /// with no key at all becomes "***" (an empty text stays empty).
    static std::string maskAllValues(std::string_view text);

    /// True when the key (any case) contains password, passwd, pwd, token, secret, sign,
    /// session, cookie, auth, credential, verifycode, captcha, order, prepay, nonce, payinfo,
    /// partnerid, package or trade.
    static bool isSecretKey(std::string_view key);
};

}  // namespace host
