/*
 * Calls static Java methods by class name, method name and JNI signature. Each typed call goes
 * through `invoke`, which parses the signature, finds the method, converts the arguments and then
 * runs a small lambda with the JNI call for that result type. A class can switch methods off
 * through its own `isMethodDisabled`, and such a method is treated like a missing one. Failures
 * are reported as false, with Java exceptions cleared. The only shared state is a mutex-guarded
 * cache of the `isMethodDisabled` lookups.
 */
#include "host/StaticMethod.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "host/Jni.h"
#include "host/JniString.h"
#include "host/LocalRef.h"

namespace host {
namespace {

// The JNI types a signature can name. String is kept apart from other objects because it is the
// one object type that text is converted to and from.
enum class Kind {
    kBoolean,
    kByte,
    kChar,
    kShort,
    kInt,
    kLong,
    kFloat,
    kDouble,
    kString,
    kObject,
    kVoid
};

constexpr const char* kStringType = "Ljava/lang/String;";

// Parses one type at `p`, advancing it; false for arrays and malformed text, which no host
// method of ours takes.
bool parseType(const char*& p, Kind& kind) {
    switch (*p) {
        case 'Z':
            kind = Kind::kBoolean;
            break;
        case 'B':
            kind = Kind::kByte;
            break;
        case 'C':
            kind = Kind::kChar;
            break;
        case 'S':
            kind = Kind::kShort;
            break;
        case 'I':
            kind = Kind::kInt;
            break;
        case 'J':
            kind = Kind::kLong;
            break;
        case 'F':
            kind = Kind::kFloat;
            break;
        case 'D':
            kind = Kind::kDouble;
            break;
        case 'V':
            kind = Kind::kVoid;
            break;
        case 'L': {
            const char* end = p;
            // Stops at the terminator too, so a class name without ';' is refused instead of read
            // past its end.
            while (*end != '\0' && *end != ';')
                ++end;
            if (*end != ';')
                return false;
            // The name includes the leading 'L' and the ';' to compare equal to kStringType, 18
            // characters for String.
            std::string name(p, static_cast<size_t>(end - p + 1));
            kind = name == kStringType ? Kind::kString : Kind::kObject;
            p = end + 1;
            return true;
        }
        default:
            return false;
    }
    ++p;
    return true;
}

// `(ILjava/lang/String;)V` gives the parameters kInt and kString and the result kVoid. A null
// signature returns false; on false, `params` may hold the types parsed so far.
bool parseSignature(const char* signature, std::vector<Kind>& params, Kind& result) {
    const char* p = signature;
    if (p == nullptr || *p != '(')
        return false;
    ++p;
    while (*p != ')') {
        Kind kind;
        // 'V' is a valid type for parseType but only makes sense as a result.
        if (*p == '\0' || !parseType(p, kind) || kind == Kind::kVoid)
            return false;
        params.push_back(kind);
    }
    ++p;
    // Text left over after the result type makes the signature invalid.
    return parseType(p, result) && *p == '\0';
}

// Keeps the Java strings made for the arguments until the call has returned.
struct CallArguments {
    std::vector<jvalue> values;
    std::vector<LocalRef<jstring>> strings;
};

// Converts one argument to the type the signature asks for and appends it to `out`; false when the
// two do not fit. The type must match exactly because the JNI call reads the jvalue member that
// the signature names, without any check of its own.
bool toJValue(JNIEnv* env, Kind kind, const JniArg& arg, CallArguments& out) {
    const JniArg::Value& value = arg.value();
    jvalue v{};
    const int64_t* integer = std::get_if<int64_t>(&value);
    const bool* flag = std::get_if<bool>(&value);
    const double* real = std::get_if<double>(&value);
    switch (kind) {
        case Kind::kBoolean:
            // Integers are accepted as flags: 5 becomes JNI_TRUE, 0 JNI_FALSE.
            if (flag)
                v.z = *flag ? JNI_TRUE : JNI_FALSE;
            else if (integer)
                v.z = *integer != 0 ? JNI_TRUE : JNI_FALSE;
            else
                return false;
            break;
        case Kind::kByte:
        case Kind::kChar:
        case Kind::kShort:
        case Kind::kInt:
        case Kind::kLong: {
            if (!integer && !flag)
                return false;
            // A bool passes as 1 or 0, but a double is refused rather than cut to a whole number.
            int64_t n = integer ? *integer : (*flag ? 1 : 0);
            // These are plain casts without a range check: 300 for a byte parameter arrives as 44.
            if (kind == Kind::kByte)
                v.b = static_cast<jbyte>(n);
            else if (kind == Kind::kChar)
                v.c = static_cast<jchar>(n);
            else if (kind == Kind::kShort)
                v.s = static_cast<jshort>(n);
            else if (kind == Kind::kInt)
                v.i = static_cast<jint>(n);
            else
                v.j = static_cast<jlong>(n);
            break;
        }
        case Kind::kFloat:
        case Kind::kDouble: {
            if (!real && !integer)
                return false;
            // Whole numbers may be given for floating-point parameters; flags may not.
            double d = real ? *real : static_cast<double>(*integer);
            if (kind == Kind::kFloat)
                v.f = static_cast<jfloat>(d);
            else
                v.d = d;
            break;
        }
        case Kind::kString:
            if (const std::string* text = std::get_if<std::string>(&value)) {
                out.strings.push_back(JniString::toJava(env, *text));
                // `v.l` only borrows the reference; the LocalRef in `strings` owns it and must
                // live until the call is over.
                v.l = out.strings.back().get();
            } else if (std::holds_alternative<std::nullptr_t>(value)) {
                v.l = nullptr;
            } else {
                return false;
            }
            break;
        case Kind::kObject:
            // Null is the only value that can be passed for an object that is not a String.
            if (!std::holds_alternative<std::nullptr_t>(value))
                return false;
            v.l = nullptr;
            break;
        case Kind::kVoid:
            return false;
    }
    out.values.push_back(v);
    return true;
}

std::mutex& disabledCheckMutex() {
    static std::mutex mutex;
    return mutex;
}

// Per host class: its isMethodDisabled method, or null when the class has none.
std::unordered_map<jclass, jmethodID>& disabledChecks() {
    static std::unordered_map<jclass, jmethodID> checks;
    return checks;
}

// Returns the cached method ID or looks it up. A null result is cached as well, so a class without
// the method is asked only once it is unknown. The class works as a map key because
// `Jni::findClass` keeps one global reference per class.
jmethodID disabledCheckFor(JNIEnv* env, jclass classID) {
    {
        // The lock is released before the JNI lookup, so no Java code runs while it is held.
        std::lock_guard<std::mutex> lock(disabledCheckMutex());
        auto found = disabledChecks().find(classID);
        if (found != disabledChecks().end())
            return found->second;
    }
    jmethodID check = env->GetStaticMethodID(classID, "isMethodDisabled", "(Ljava/lang/String;)Z");
    // A failed lookup leaves NoSuchMethodError pending, and the next JNI calls are not allowed
    // until it is cleared.
    if (check == nullptr)
        env->ExceptionClear();
    std::lock_guard<std::mutex> lock(disabledCheckMutex());
    // If two threads looked up the same class at once, the first entry stays and both return it.
    return disabledChecks().emplace(classID, check).first->second;
}

bool isSwitchedOff(JNIEnv* env, jclass classID, const char* methodName) {
    jmethodID check = disabledCheckFor(env, classID);
    // A class without the check has all its methods switched on.
    if (check == nullptr)
        return false;
    LocalRef<jstring> name = JniString::toJava(env, methodName);
    jboolean off = env->CallStaticBooleanMethod(classID, check, name.get());
    // A check that throws counts as "not switched off", so the wanted call still goes ahead.
    if (Jni::clearException(env, "isMethodDisabled"))
        return false;
    return off == JNI_TRUE;
}

// Looks the method up, checks the signature against the wanted result kind, converts the
// arguments and hands them to `call`, which makes the call and reads the result.
template <typename Call>
bool invoke(const char* className, const char* methodName, const char* signature,
            std::initializer_list<JniArg> args, MissingMethod missing, Kind wanted, Call&& call) {
    std::vector<Kind> params;
    Kind result;
    // Checked before any JNI work: the lambda calls the function for the `wanted` result, and a
    // method of another result type must never reach it. For example, callInt with a signature
    // ending in `)J` fails here.
    if (!parseSignature(signature, params, result) || result != wanted ||
        params.size() != args.size()) {
        engine::log("jni:%s: the call does not fit the signature %s", methodName,
                    signature ? signature : "(null)");
        return false;
    }
    StaticMethodInfo info;
    if (!StaticMethod::find(info, className, methodName, signature, missing))
        return false;
    // Declared in this scope so that the strings outlive `call` below.
    CallArguments converted;
    converted.values.reserve(args.size());
    converted.strings.reserve(args.size());
    size_t index = 0;
    for (const JniArg& arg : args) {
        // `params[index]` stays in range because the two counts were compared above.
        if (!toJValue(info.env, params[index], arg, converted)) {
            engine::log("jni:%s: argument %zu does not fit the signature %s", methodName, index,
                        signature);
            return false;
        }
        ++index;
    }
    call(info, converted.values.data());
    // An exception thrown by the Java method is logged and cleared here, and turns the result into
    // false.
    return !Jni::clearException(info.env, std::string(className) + "." + methodName);
}

}  // namespace

bool StaticMethod::find(StaticMethodInfo& info, const char* className, const char* methodName,
                        const char* signature, MissingMethod missing) {
    // Reset first, so a failed lookup leaves no stale IDs from an earlier use of `info`.
    info = StaticMethodInfo{};
    JNIEnv* env = Jni::env();
    // Without an env the class stays null and no JNI function is called.
    jclass classID = env ? Jni::findClass(env, className) : nullptr;
    jmethodID methodID = nullptr;
    if (classID != nullptr) {
        methodID = env->GetStaticMethodID(classID, methodName, signature);
        if (methodID == nullptr)
            env->ExceptionClear();
    }
    // The order matters: `isSwitchedOff` needs a valid env and class, which a non-null `methodID`
    // guarantees.
    if (methodID == nullptr || isSwitchedOff(env, classID, methodName)) {
        if (missing == MissingMethod::kLog) {
            engine::log("jni:%s did not exist", methodName);
        }
        return false;
    }
    // The env belongs to the calling thread, so the filled `info` must not be handed to another
    // one.
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

bool StaticMethod::callVoid(const char* className, const char* methodName, const char* signature,
                            std::initializer_list<JniArg> args, MissingMethod missing) {
    return invoke(className, methodName, signature, args, missing, Kind::kVoid,
                  [](const StaticMethodInfo& info, const jvalue* values) {
                      info.env->CallStaticVoidMethodA(info.classID, info.methodID, values);
                  });
}

bool StaticMethod::callBoolean(bool& out, const char* className, const char* methodName,
                               const char* signature, std::initializer_list<JniArg> args,
                               MissingMethod missing) {
    jboolean value = JNI_FALSE;
    bool ok =
        invoke(className, methodName, signature, args, missing, Kind::kBoolean,
               [&](const StaticMethodInfo& info, const jvalue* values) {
                   value = info.env->CallStaticBooleanMethodA(info.classID, info.methodID, values);
               });
    // `out` is written only on success, so a default that the caller put there survives a failure.
    // The other typed calls keep the same rule.
    if (ok)
        out = value == JNI_TRUE;
    return ok;
}

bool StaticMethod::callInt(int32_t& out, const char* className, const char* methodName,
                           const char* signature, std::initializer_list<JniArg> args,
                           MissingMethod missing) {
    jint value = 0;
    bool ok = invoke(className, methodName, signature, args, missing, Kind::kInt,
                     [&](const StaticMethodInfo& info, const jvalue* values) {
                         value =
                             info.env->CallStaticIntMethodA(info.classID, info.methodID, values);
                     });
    if (ok)
        out = value;
    return ok;
}

bool StaticMethod::callLong(int64_t& out, const char* className, const char* methodName,
                            const char* signature, std::initializer_list<JniArg> args,
                            MissingMethod missing) {
    jlong value = 0;
    // The lambda may capture by reference because `invoke` runs it before returning.
    bool ok = invoke(className, methodName, signature, args, missing, Kind::kLong,
                     [&](const StaticMethodInfo& info, const jvalue* values) {
                         value =
                             info.env->CallStaticLongMethodA(info.classID, info.methodID, values);
                     });
    if (ok)
        out = value;
    return ok;
}

bool StaticMethod::callString(std::string& out, const char* className, const char* methodName,
                              const char* signature, std::initializer_list<JniArg> args,
                              MissingMethod missing) {
    std::string value;
    bool ok = invoke(className, methodName, signature, args, missing, Kind::kString,
                     [&](const StaticMethodInfo& info, const jvalue* values) {
                         // Owns the returned reference, so it is deleted as soon as the text has
                         // been copied. A null result gives "" and still counts as success.
                         LocalRef<jstring> text(
                             info.env, static_cast<jstring>(info.env->CallStaticObjectMethodA(
                                           info.classID, info.methodID, values)));
                         // Must come before toUtf8, which clears a pending exception itself:
                         // `invoke` would then see none and report success for a method that
                         // threw.
                         if (!info.env->ExceptionCheck()) {
                             value = JniString::toUtf8(info.env, text.get());
                         }
                     });
    if (ok)
        out = std::move(value);
    return ok;
}

}  // namespace host
