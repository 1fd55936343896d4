// Sections, in order: reading numbers and flags from text, clamping between number types,
// describing values; constructors and assignments; comparison and type; the conversions to bytes,
// integers, floats, flags and text; access to a held container; the description and the type names;
// toValueMap.

#include "engine/base/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace engine {
namespace {

// Container alternatives are always non-null; a moved-from Value is reset to NONE so that no
// code below has to handle an empty pointer.
template <typename T>
struct IsOwnedContainer : std::false_type {};
// Matches the three `unique_ptr` alternatives of `Value::Storage`. `copyStorage` and `operator==`
// use it to choose between working on the pointer and working on what it points to.
template <typename T>
struct IsOwnedContainer<std::unique_ptr<T>> : std::true_type {};

// The six white space characters of the C locale, spelled out. `std::isspace` would depend on the
// current locale and is undefined for a negative `char`, which a UTF-8 byte can be.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns `end` when the rest is all white space, so callers must compare with `end` before they
// read through the result.
const char* skipSpace(const char* p, const char* end) {
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

// Reads an optional sign and then digits up to the first other character. With no digits the loop
// does not run and the result is 0. There is no notion of a fraction or exponent here: "1e3" gives
// 1, while `parseLeadingDouble` gives 1000 for it.
int64_t parseLeadingInteger(const std::string& text) {
    const char* p = skipSpace(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Accumulate as a negative number: its range is one larger, so INT64_MIN reads exactly.
    int64_t value = 0;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    for (; p < end && isDigit(*p); ++p) {
        int digit = *p - '0';
        // Tests before multiplying, since signed overflow is undefined. Division rounds toward
        // zero, which makes the bound exact: at value -922337203685477580 a digit 8 still fits and
        // gives INT64_MIN, while for a digit 9 the bound is -922337203685477579 and the number
        // saturates.
        if (value < (kMin + digit) / 10) {
            return negative ? kMin : std::numeric_limits<int64_t>::max();
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // INT64_MIN has no positive counterpart, so negating it would overflow. The text
    // "9223372036854775808" ends up here and gives INT64_MAX.
    return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
}

// Strips white space and the sign itself, lets `from_chars` read the magnitude, and puts the sign
// back at the end. `from_chars` does not depend on the locale, so the decimal separator is a point
// whatever the user's settings are.
double parseLeadingDouble(const std::string& text) {
    const char* end = text.data() + text.size();
    const char* p = skipSpace(text.data(), end);
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes no sign of its own here, so "+-1" and "--1" stay invalid as for strtod.
    if (p == end || *p == '-' || *p == '+')
        return 0.0;
    double value = 0.0;
    auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    // `from_chars` leaves `value` untouched in this case, so the result has to be chosen here.
    // "1e400" has a non-zero integer part and no minus in its exponent, which gives infinity;
    // "1e-400" gives 0.
    if (result.ec == std::errc::result_out_of_range) {
        // The number is valid but has no double: decide between underflow and overflow from the
        // exponent's sign and whether the integer part has a non-zero digit.
        const char* q = p;
        bool integerPartNonZero = false;
        for (; q < result.ptr && isDigit(*q); ++q) {
            if (*q != '0')
                integerPartNonZero = true;
        }
        // Without an exponent `find_if` returns `result.ptr`, and the bounds test below then keeps
        // `e[1]` from being read.
        const char* e = std::find_if(p, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
        bool negativeExponent = e + 1 < result.ptr && e[1] == '-';
        bool overflow = !negativeExponent && (integerPartNonZero || e != result.ptr);
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

// Converts between integer types, giving the nearest limit of `Target` when the value does not
// fit. The three branches exist because comparing a signed with an unsigned number converts the
// signed one first: -1 would turn into a huge positive number.
template <typename Target, typename Source>
Target clampInteger(Source value) {
    using Common =
        std::conditional_t<std::is_signed_v<Source> || std::is_signed_v<Target>, int64_t, uint64_t>;
    static_assert(std::is_integral_v<Source> && std::is_integral_v<Target>);
    if constexpr (std::is_signed_v<Source> && !std::is_signed_v<Target>) {
        // Negative values must leave before the cast to `uint64_t` below. After this test the cast
        // keeps the value: -5 gives 0, and 300 to `unsigned char` gives 255.
        if (value < 0)
            return 0;
        if (static_cast<uint64_t>(value) > std::numeric_limits<Target>::max()) {
            return std::numeric_limits<Target>::max();
        }
        return static_cast<Target>(value);
    } else if constexpr (!std::is_signed_v<Source> && std::is_signed_v<Target>) {
        // An unsigned source can only be too large, so one comparison is enough: 3000000000 to
        // `int` gives 2147483647.
        if (static_cast<uint64_t>(value) >
            static_cast<uint64_t>(std::numeric_limits<Target>::max())) {
            return std::numeric_limits<Target>::max();
        }
        return static_cast<Target>(value);
    } else {
        // Both types have the same signedness here, so widening both sides to `Common` changes
        // neither value and the comparisons are exact.
        Common v = static_cast<Common>(value);
        if (v < static_cast<Common>(std::numeric_limits<Target>::min())) {
            return std::numeric_limits<Target>::min();
        }
        if (v > static_cast<Common>(std::numeric_limits<Target>::max())) {
            return std::numeric_limits<Target>::max();
        }
        return static_cast<Target>(v);
    }
}

// Truncates toward zero within the range of `Target` and saturates outside it. The range tests
// must come before the cast, because casting a floating point number that does not fit is
// undefined. For `unsigned char`, 3.9 gives 3, -0.5 gives 0 and 255.7 gives 255.
template <typename Target>
Target clampFloating(double value) {
    // NaN compares false with everything, so it would pass both range tests and reach the cast.
    if (std::isnan(value))
        return 0;
    constexpr double kLow = static_cast<double>(std::numeric_limits<Target>::min());
    // For `int64_t` this is 2^63, one more than the largest value; for the narrower targets it is
    // exact.
    constexpr double kHigh = static_cast<double>(std::numeric_limits<Target>::max());
    if (value <= kLow)
        return std::numeric_limits<Target>::min();
    // kHigh may round up to a power of two above the true maximum, so compare with >=.
    if (value >= kHigh)
        return std::numeric_limits<Target>::max();
    return static_cast<Target>(value);
}

// Lowers ASCII letters only, and leaves the bytes of other UTF-8 characters as they are. Text of
// nothing but white space gives an empty string.
std::string lowerTrimmed(const std::string& text) {
    const char* begin = skipSpace(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    while (end > begin && isSpace(end[-1]))
        --end;
    std::string result(begin, end);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// Checks the fixed words first, then a leading number, and takes whatever is left as true. "-0"
// and "0x10" read as zero and are false; ".5" is true; "-" and "." have no digit and are true.
bool textAsBool(const std::string& text) {
    std::string word = lowerTrimmed(text);
    if (word.empty() || word == "false" || word == "no")
        return false;
    if (word == "true" || word == "yes")
        return true;
    // `word` is not empty at this point, so `word[0]` exists. A lone sign leaves `i` at the end of
    // the word, which the first test below catches.
    size_t i = (word[0] == '+' || word[0] == '-') ? 1 : 0;
    bool startsWithNumber =
        i < word.size() &&
        (isDigit(word[i]) || (word[i] == '.' && i + 1 < word.size() && isDigit(word[i + 1])));
    if (startsWithNumber)
        return parseLeadingDouble(word) != 0.0;
    return true;
}

// A template so that a float is printed with float precision: 0.1f gives "0.1", where widening it
// to double first would give "0.10000000149011612".
template <typename Floating>
std::string floatingToText(Floating value) {
    // The shortest form of a double takes at most 24 characters, so `to_chars` cannot run out of
    // room and its error code needs no check.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// Writes `text` in double quotes with escapes, so that one description stays on one line. Control
// characters without a short escape become two hex digits, so a carriage return is written as
// \x0d. Bytes from 0x80 up pass through, which keeps UTF-8 text readable.
void appendQuoted(std::string& out, const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        // With a signed `char`, UTF-8 bytes are negative and would pass the `< 0x20` test below as
        // control characters.
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Declared ahead because `describeMap` and `describe` call each other for nested containers.
void describe(const Value& value, std::string& out);

// Serves both map kinds, whose iteration order is unspecified. It sorts pointers to the entries,
// so no key or value is copied; they stay valid because the map does not change meanwhile. Integer
// keys sort by number, so 2 comes before 10, while as text keys "10" comes before "2".
template <typename Map>
void describeMap(const Map& map, std::string& out) {
    std::vector<const typename Map::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    out += '{';
    bool first = true;
    for (const auto* entry : entries) {
        if (!first)
            out += ", ";
        first = false;
        if constexpr (std::is_same_v<typename Map::key_type, std::string>) {
            appendQuoted(out, entry->first);
        } else {
            out += std::to_string(entry->first);
        }
        out += ": ";
        describe(entry->second, out);
    }
    out += '}';
}

// Appends to `out` rather than returning a string, so nested values share one buffer. The
// recursion goes as deep as the containers are nested.
void describe(const Value& value, std::string& out) {
    switch (value.getType()) {
        case Value::Type::NONE:
            out += "null";
            break;
        case Value::Type::STRING:
            appendQuoted(out, value.asString());
            break;
        case Value::Type::VECTOR: {
            out += '[';
            bool first = true;
            for (const Value& item : value.asValueVector()) {
                if (!first)
                    out += ", ";
                first = false;
                describe(item, out);
            }
            out += ']';
            break;
        }
        case Value::Type::MAP:
            describeMap(value.asValueMap(), out);
            break;
        case Value::Type::INT_KEY_MAP:
            describeMap(value.asIntKeyMap(), out);
            break;
        // The numbers and bools: their plain text needs no quotes, which keeps the number 1 and
        // the text "1" apart in the output.
        default:
            out += value.asString();
            break;
    }
}

}  // namespace

const Value Value::Null;

// The variant starts with its first alternative, `std::monostate`, which is the kind NONE.
Value::Value() = default;
// `in_place_type` names the alternative outright, so the kind is fixed by the constructor chosen
// and not by the variant's own conversion rules.
Value::Value(unsigned char v) : storage_(std::in_place_type<unsigned char>, v) {}
Value::Value(int v) : storage_(std::in_place_type<int>, v) {}
Value::Value(unsigned int v) : storage_(std::in_place_type<unsigned int>, v) {}
Value::Value(int64_t v) : storage_(std::in_place_type<int64_t>, v) {}
Value::Value(float v) : storage_(std::in_place_type<float>, v) {}
Value::Value(double v) : storage_(std::in_place_type<double>, v) {}
Value::Value(bool v) : storage_(std::in_place_type<bool>, v) {}
// A null pointer gives an empty text of kind STRING, not NONE. Building a `std::string` from null
// would be undefined.
Value::Value(const char* v) : storage_(std::in_place_type<std::string>, v ? v : "") {}
Value::Value(std::string v) : storage_(std::in_place_type<std::string>, std::move(v)) {}
// The container is moved into a new heap object, so the pointer is non-null from the start.
// `copyStorage`, `operator==` and the container accessors dereference it without a check.
Value::Value(ValueVector v) : storage_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : storage_(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(ValueMapIntKey v) : storage_(std::make_unique<ValueMapIntKey>(std::move(v))) {}
Value::Value(const Value& other) : storage_(copyStorage(other.storage_)) {}
// Being `noexcept` lets a growing `ValueVector` move its elements instead of deep-copying each
// one.
Value::Value(Value&& other) noexcept : storage_(std::move(other.storage_)) {
    // Moving a variant keeps the source's alternative and would leave it with a null pointer; this
    // makes the source NONE.
    other.storage_ = std::monostate{};
}
Value::~Value() = default;

// The copy is complete before the old contents go. A value can therefore be assigned from an
// element of its own container, and if copying throws it keeps what it had.
Value& Value::operator=(const Value& other) {
    if (this != &other)
        storage_ = copyStorage(other.storage_);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        storage_ = std::move(other.storage_);
        other.storage_ = std::monostate{};
    }
    return *this;
}

// This and the assignments below build a temporary and move it in, so they follow the rules of the
// matching constructor, and the value takes on the kind of the argument whatever it held before.
Value& Value::operator=(unsigned char v) {
    return *this = Value(v);
}
Value& Value::operator=(int v) {
    return *this = Value(v);
}
Value& Value::operator=(unsigned int v) {
    return *this = Value(v);
}
Value& Value::operator=(int64_t v) {
    return *this = Value(v);
}
Value& Value::operator=(float v) {
    return *this = Value(v);
}
Value& Value::operator=(double v) {
    return *this = Value(v);
}
Value& Value::operator=(bool v) {
    return *this = Value(v);
}
Value& Value::operator=(const char* v) {
    return *this = Value(v);
}
Value& Value::operator=(std::string v) {
    return *this = Value(std::move(v));
}
Value& Value::operator=(ValueVector v) {
    return *this = Value(std::move(v));
}
Value& Value::operator=(ValueMap v) {
    return *this = Value(std::move(v));
}
Value& Value::operator=(ValueMapIntKey v) {
    return *this = Value(std::move(v));
}

// `unique_ptr` cannot be copied, so a container is copied into a new object. Its elements are
// copied by `Value`'s copy constructor, which comes back here, so the whole tree is duplicated and
// shares nothing with the source.
Value::Storage Value::copyStorage(const Storage& storage) {
    return std::visit(
        [](const auto& held) -> Storage {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (IsOwnedContainer<Held>::value) {
                return std::make_unique<typename Held::element_type>(*held);
            } else {
                return held;
            }
        },
        storage);
}

// Containers compare by contents, element by element through this same operator, and maps
// regardless of their iteration order. Two NONE values are equal. A NaN is unequal even to itself,
// and so is a container that holds one.
bool Value::operator==(const Value& other) const {
    if (storage_.index() != other.storage_.index())
        return false;
    return std::visit(
        [&other](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            // Cannot throw: the index test above ensures that `other` holds the same alternative.
            const auto& theirs = std::get<Held>(other.storage_);
            if constexpr (IsOwnedContainer<Held>::value) {
                return *held == *theirs;
            } else {
                return held == theirs;
            }
        },
        storage_);
}

// Relies on `Type` and the alternatives of `Storage` being listed in the same order. A kind added
// to one list must be added at the same place in the other, or the kinds after it are misread.
Value::Type Value::getType() const {
    return static_cast<Type>(storage_.index());
}

// Destroys a held container, so references obtained earlier from the container accessors dangle
// afterwards.
void Value::clear() {
    storage_ = std::monostate{};
}

// Floating point kinds and UNSIGNED clamp straight from their own type; the rest go through
// `asInt64` and are clamped from there. The text "300" parses to 300 and gives 255, and NONE and
// containers give 0.
unsigned char Value::asByte() const {
    switch (getType()) {
        case Type::FLOAT:
        case Type::DOUBLE:
            return clampFloating<unsigned char>(asDouble());
        case Type::UNSIGNED:
            return clampInteger<unsigned char>(std::get<unsigned int>(storage_));
        default:
            return clampInteger<unsigned char>(asInt64());
    }
}

int Value::asInt() const {
    switch (getType()) {
        case Type::FLOAT:
        case Type::DOUBLE:
            return clampFloating<int>(asDouble());
        case Type::UNSIGNED:
            return clampInteger<int>(std::get<unsigned int>(storage_));
        default:
            return clampInteger<int>(asInt64());
    }
}

// A negative number gives 0 rather than wrapping around: INTEGER -1 reads as 0, and INT64
// 5000000000 as 4294967295.
unsigned int Value::asUnsignedInt() const {
    switch (getType()) {
        case Type::FLOAT:
        case Type::DOUBLE:
            return clampFloating<unsigned int>(asDouble());
        case Type::UNSIGNED:
            return std::get<unsigned int>(storage_);
        default:
            return clampInteger<unsigned int>(asInt64());
    }
}

// The narrower integer kinds fit without loss, so only the floating point kinds and text can
// saturate here. `asByte`, `asInt`, `asUnsignedInt` and `asBool` fall back on this for the kinds
// they do not handle themselves.
int64_t Value::asInt64() const {
    switch (getType()) {
        case Type::BYTE:
            return std::get<unsigned char>(storage_);
        case Type::INTEGER:
            return std::get<int>(storage_);
        case Type::UNSIGNED:
            return std::get<unsigned int>(storage_);
        case Type::INT64:
            return std::get<int64_t>(storage_);
        case Type::FLOAT:
            return clampFloating<int64_t>(std::get<float>(storage_));
        case Type::DOUBLE:
            return clampFloating<int64_t>(std::get<double>(storage_));
        case Type::BOOLEAN:
            return std::get<bool>(storage_) ? 1 : 0;
        case Type::STRING:
            return parseLeadingInteger(std::get<std::string>(storage_));
        default:
            return 0;
    }
}

// A held float is returned untouched. Other kinds go through `asDouble`, and a magnitude beyond
// the float range becomes infinity before the cast, which would be undefined for it: 1e39 gives
// infinity. NaN fails both comparisons and stays NaN.
float Value::asFloat() const {
    if (getType() == Type::FLOAT)
        return std::get<float>(storage_);
    double value = asDouble();
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax)
        return std::numeric_limits<float>::infinity();
    if (value < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::BYTE:
            return std::get<unsigned char>(storage_);
        case Type::INTEGER:
            return std::get<int>(storage_);
        case Type::UNSIGNED:
            return std::get<unsigned int>(storage_);
        case Type::INT64:
            // A double holds whole numbers exactly only up to 2^53, so larger ones may be rounded:
            // 9007199254740993 gives 9007199254740992.
            return static_cast<double>(std::get<int64_t>(storage_));
        case Type::FLOAT:
            return std::get<float>(storage_);
        case Type::DOUBLE:
            return std::get<double>(storage_);
        case Type::BOOLEAN:
            return std::get<bool>(storage_) ? 1.0 : 0.0;
        case Type::STRING:
            return parseLeadingDouble(std::get<std::string>(storage_));
        default:
            return 0.0;
    }
}

// Floating point kinds are compared with zero directly, because `asInt64` would truncate 0.5 to 0
// and make it false. NaN is unequal to zero and so is true. Containers are false even when they
// have elements.
bool Value::asBool() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(storage_);
        case Type::FLOAT:
            return std::get<float>(storage_) != 0.0f;
        case Type::DOUBLE:
            return std::get<double>(storage_) != 0.0;
        case Type::STRING:
            return textAsBool(std::get<std::string>(storage_));
        case Type::NONE:
        case Type::VECTOR:
        case Type::MAP:
        case Type::INT_KEY_MAP:
            return false;
        default:
            return asInt64() != 0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::BYTE:
            // `to_string` takes the byte as an `int`, so 65 gives "65" and not the character "A".
            return std::to_string(std::get<unsigned char>(storage_));
        case Type::INTEGER:
            return std::to_string(std::get<int>(storage_));
        case Type::UNSIGNED:
            return std::to_string(std::get<unsigned int>(storage_));
        case Type::INT64:
            return std::to_string(std::get<int64_t>(storage_));
        case Type::FLOAT:
            return floatingToText(std::get<float>(storage_));
        case Type::DOUBLE:
            return floatingToText(std::get<double>(storage_));
        case Type::BOOLEAN:
            return std::get<bool>(storage_) ? "true" : "false";
        case Type::STRING:
            return std::get<std::string>(storage_);
        default:
            return std::string();
    }
}

namespace {

// Access to a container held by the variant. The const form falls back to a shared empty
// container; the mutable one to a per-thread scratch container, emptied on every call, so a
// value of another kind is never changed through it.
template <typename Container, typename Storage>
const Container& heldContainer(const Storage& storage) {
    // One object for each container type, alive until the program exits, so the reference returned
    // for another kind does not dangle.
    static const Container kEmpty;
    auto* held = std::get_if<std::unique_ptr<Container>>(&storage);
    return held ? **held : kEmpty;
}

// `Storage` is deduced because `Value::Storage` is private and cannot be named in a free function.
template <typename Container, typename Storage>
Container& heldContainerOrScratch(Storage& storage) {
    if (auto* held = std::get_if<std::unique_ptr<Container>>(&storage))
        return **held;
    // There is one scratch per container type and thread. Two such calls on a thread return the
    // same object, and the second call empties what was written through the first.
    thread_local Container scratch;
    scratch.clear();
    return scratch;
}

}  // namespace

// Chosen only for a const `Value`; a non-const one gets the overload with the scratch container
// even when the caller merely reads.
const ValueVector& Value::asValueVector() const {
    return heldContainer<ValueVector>(storage_);
}

const ValueMap& Value::asValueMap() const {
    return heldContainer<ValueMap>(storage_);
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    return heldContainer<ValueMapIntKey>(storage_);
}

ValueVector& Value::asValueVector() {
    return heldContainerOrScratch<ValueVector>(storage_);
}

ValueMap& Value::asValueMap() {
    return heldContainerOrScratch<ValueMap>(storage_);
}

ValueMapIntKey& Value::asIntKeyMap() {
    return heldContainerOrScratch<ValueMapIntKey>(storage_);
}

// Unlike `asString`, this puts quotes around a text and writes NONE as "null".
std::string Value::getDescription() const {
    std::string out;
    describe(*this, out);
    return out;
}

const char* valueTypeName(Value::Type type) {
    switch (type) {
        case Value::Type::NONE:
            return "NONE";
        case Value::Type::BYTE:
            return "BYTE";
        case Value::Type::INTEGER:
            return "INTEGER";
        case Value::Type::UNSIGNED:
            return "UNSIGNED";
        case Value::Type::INT64:
            return "INT64";
        case Value::Type::FLOAT:
            return "FLOAT";
        case Value::Type::DOUBLE:
            return "DOUBLE";
        case Value::Type::BOOLEAN:
            return "BOOLEAN";
        case Value::Type::STRING:
            return "STRING";
        case Value::Type::VECTOR:
            return "VECTOR";
        case Value::Type::MAP:
            return "MAP";
        case Value::Type::INT_KEY_MAP:
            return "INT_KEY_MAP";
    }
    // Reached only by a number cast to `Type` that matches no enumerator.
    return "UNKNOWN";
}

ValueMap toValueMap(const OrderedValueMap& ordered) {
    ValueMap map;
    map.reserve(ordered.size());
    // Assigning through `operator[]` overwrites an earlier entry, where `insert` would keep the
    // first. The pairs ("a", 1), ("b", 2), ("a", 3) give a map with "a" as 3 and "b" as 2.
    for (const auto& entry : ordered)
        map[entry.first] = entry.second;
    return map;
}

}  // namespace engine
