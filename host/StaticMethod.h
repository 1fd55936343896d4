#pragma once

#include <jni.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <variant>

namespace host {

/// One native argument of a static-method call. Texts become Java strings, integers and flags
/// become the primitive the method's signature declares at that position.
class JniArg {
public:
    JniArg(const std::string& text) : value_(text) {}
    JniArg(const char* text)
        : value_(text == nullptr ? Value(nullptr) : Value(std::string(text))) {}
    JniArg(bool flag) : value_(flag) {}
    template <typename T,
              typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    JniArg(T number) : value_(static_cast<int64_t>(number)) {}
    JniArg(double number) : value_(number) {}

    using Value = std::variant<std::nullptr_t, std::string, int64_t, bool, double>;
    const Value& value() const { return value_; }

private:
    Value value_;
};

/// What a lookup does when the method is not there.
enum class MissingMethod {
    /// Logs "jni:<method> did not exist".
    kLog,
    /// Says nothing; for the host's log method, which must never log about itself.
    kSilent,
};

/// A static method found for the calling thread.
struct StaticMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  ///< global reference, kept for the process
    jmethodID methodID = nullptr;
};

/// Finding and calling static methods of host classes by class, name and JNI signature. Any
/// thread may call these (threads are attached as needed, see `Jni`); they keep no state between
/// calls apart from the process-wide class cache.
///
/// A method counts as missing when the class or the method does not exist, or when the class
/// declares `static boolean isMethodDisabled(String name)` and it answers true for the name: that
/// is how the stand-in host switches a method off for tests. A missing method is never fatal:
/// the call returns false, leaves the result untouched and (unless silent) logs
/// "jni:<method> did not exist". A Java exception thrown by the method is logged and cleared, and
/// the call also returns false with the result untouched.
class StaticMethod {
public:
    /// Looks the method up; false when it is missing (see above).
    static bool find(StaticMethodInfo& info, const char* className, const char* methodName,
                     const char* signature, MissingMethod missing = MissingMethod::kLog);

    /// Calls a method returning V, Z, I, J or Ljava/lang/String; with `args` converted as the
    /// signature declares. True when the method ran without throwing; only then is `out` set (a
    /// null string result reads as "").
    static bool callVoid(const char* className, const char* methodName, const char* signature,
                         std::initializer_list<JniArg> args = {},
                         MissingMethod missing = MissingMethod::kLog);
    static bool callBoolean(bool& out, const char* className, const char* methodName,
                            const char* signature, std::initializer_list<JniArg> args = {},
                            MissingMethod missing = MissingMethod::kLog);
    static bool callInt(int32_t& out, const char* className, const char* methodName,
                        const char* signature, std::initializer_list<JniArg> args = {},
                        MissingMethod missing = MissingMethod::kLog);
    static bool callLong(int64_t& out, const char* className, const char* methodName,
                         const char* signature, std::initializer_list<JniArg> args = {},
                         MissingMethod missing = MissingMethod::kLog);
    static bool callString(std::string& out, const char* className, const char* methodName,
                           const char* signature, std::initializer_list<JniArg> args = {},
                           MissingMethod missing = MissingMethod::kLog);
};

}  // namespace host
