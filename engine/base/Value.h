#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value;

using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;
/// A dictionary that keeps its keys in the order they were read, for property lists whose order
/// matters to the reader. Each key appears once; a repeated key keeps its first position and its
/// last value, the same value a ValueMap would keep.
using OrderedValueMap = std::vector<std::pair<std::string, Value>>;

/// A dynamically typed value: one scalar, a text, or a container of further values.
///
/// Conversions never fail; a value that has no sensible reading as the asked kind gives zero,
/// false, an empty text or an empty container. Numbers that do not fit the asked kind saturate at
/// its limits (NaN gives 0). Text reads as a number by its leading part, as strtoll/strtod would:
/// leading white space and one sign are skipped, digits are read up to the first other character
/// ("12abc" is 12, " 7" is 7, "-3x" is -3, "abc" is 0, "1.9" is 1 as an integer, "0x10" is 0).
/// Text reads as a bool by these rules, ignoring case and surrounding white space: "", "false" and
/// "no" are false; "true" and "yes" are true; text that starts with a number is true when that
/// number is not zero ("0", "0.0" and "00" are false); any other text is true.
///
/// A Value is a plain value type with no internal locking: share one across threads only for
/// reading.
class Value {
public:
    enum class Type {
        NONE,
        BYTE,
        INTEGER,
        UNSIGNED,
        INT64,
        FLOAT,
        DOUBLE,
        BOOLEAN,
        STRING,
        VECTOR,
        MAP,
        INT_KEY_MAP,
    };

    /// The value of kind NONE, for functions that return a reference to "no value".
    static const Value Null;

    Value();
    explicit Value(unsigned char v);
    explicit Value(int v);
    explicit Value(unsigned int v);
    explicit Value(int64_t v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(std::string v);
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);
    explicit Value(ValueMapIntKey v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(unsigned char v);
    Value& operator=(int v);
    Value& operator=(unsigned int v);
    Value& operator=(int64_t v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(bool v);
    Value& operator=(const char* v);
    Value& operator=(std::string v);
    Value& operator=(ValueVector v);
    Value& operator=(ValueMap v);
    Value& operator=(ValueMapIntKey v);

    /// Equal when both hold the same kind and equal contents; 1 and 1.0 are of different kinds and
    /// so are not equal.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    Type getType() const;
    bool isNull() const { return getType() == Type::NONE; }
    /// Drops the contents; the value becomes NONE.
    void clear();

    unsigned char asByte() const;
    int asInt() const;
    unsigned int asUnsignedInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    /// Numbers in decimal (floating point in the shortest form that reads back to the same number,
    /// so 1.5f is "1.5" and 2.0 is "2"), bools as "true"/"false", NONE and containers as "".
    std::string asString() const;

    /// The held container, or an empty one when the value holds another kind.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueMapIntKey& asIntKeyMap() const;
    /// The held container for changing in place. When the value holds another kind the value is
    /// left alone and the call returns an empty per-thread scratch container, emptied again on
    /// each such call, so a write to it changes nothing that lasts.
    ValueVector& asValueVector();
    ValueMap& asValueMap();
    ValueMapIntKey& asIntKeyMap();

    /// A readable rendering for logs and test messages, e.g. {"a": 1, "b": [true, "x"]}; map keys
    /// are sorted so the text is stable.
    std::string getDescription() const;

private:
    using Storage = std::variant<std::monostate, unsigned char, int, unsigned int, int64_t, float,
                                 double, bool, std::string, std::unique_ptr<ValueVector>,
                                 std::unique_ptr<ValueMap>, std::unique_ptr<ValueMapIntKey>>;

    static Storage copyStorage(const Storage& storage);

    Storage storage_;
};

/// The name of a value kind ("INTEGER", "MAP", ...), for log lines.
const char* valueTypeName(Value::Type type);

/// A ValueMap with the same entries as `ordered` (last value of a repeated key).
ValueMap toValueMap(const OrderedValueMap& ordered);

}  // namespace engine
