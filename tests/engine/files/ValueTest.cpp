/*
 * Pins down how a Value behaves as a variant type: what each accessor returns for each kind held,
 * when two values are equal, and what copying, moving and clearing do. The conversions run from
 * one table, where a row gives a value and the result expected of every accessor. Further tests
 * cover number text that reads back unchanged, container access on a value of another kind, the
 * printed description and the flattening of an ordered map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "engine/base/Value.h"

namespace engine {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr unsigned kUintMax = std::numeric_limits<unsigned>::max();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// One row of the conversion table: a value, then the result expected from each accessor in the
// order the loop below checks them. Rows are filled by position, so a new field needs a matching
// entry in every row.
struct ConversionCase {
    Value value;
    int asInt;
    int64_t asInt64;
    unsigned asUnsigned;
    unsigned char asByte;
    double asDouble;
    bool asBool;
    std::string asString;
};

TEST(Value, ConvertsBetweenKinds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Integer results clamp to the target's range: 300 as a byte is 255, and -3 as unsigned is 0.
    // Integer reading of text stops at the first character that is not a digit, so "1e3" is 1 as
    // an int but 1000 as a double. As a bool, text with no leading number is true unless it is
    // empty or a word such as "no", so "abc" is true, yet "0x10" is false because its leading
    // number is 0.
    const ConversionCase cases[] = {
        // Text reads by its leading number, like atoi/strtod.
        {Value("12abc"), 12, 12, 12u, 12, 12.0, true, "12abc"},
        {Value(" 7"), 7, 7, 7u, 7, 7.0, true, " 7"},
        {Value("\t+5 apples"), 5, 5, 5u, 5, 5.0, true, "\t+5 apples"},
        {Value("-3x"), -3, -3, 0u, 0, -3.0, true, "-3x"},
        {Value("abc"), 0, 0, 0u, 0, 0.0, true, "abc"},
        {Value(""), 0, 0, 0u, 0, 0.0, false, ""},
        {Value("1.9"), 1, 1, 1u, 1, 1.9, true, "1.9"},
        {Value("1e3"), 1, 1, 1u, 1, 1000.0, true, "1e3"},
        {Value("0x10"), 0, 0, 0u, 0, 0.0, false, "0x10"},
        {Value("- 4"), 0, 0, 0u, 0, 0.0, true, "- 4"},
        {Value("300"), 300, 300, 300u, 255, 300.0, true, "300"},
        {Value("4000000000"), kIntMax, 4000000000LL, 4000000000u, 255, 4e9, true, "4000000000"},
        {Value("99999999999999999999"), kIntMax, kInt64Max, kUintMax, 255, 1e20, true,
         "99999999999999999999"},
        {Value("-99999999999999999999"), kIntMin, kInt64Min, 0u, 0, -1e20, true,
         "-99999999999999999999"},
        {Value("-9223372036854775808"), kIntMin, kInt64Min, 0u, 0, -9223372036854775808.0, true,
         "-9223372036854775808"},
        {Value("1e999"), 1, 1, 1u, 1, std::numeric_limits<double>::infinity(), true, "1e999"},
        // Text as bool: words, then the leading number.
        {Value("0"), 0, 0, 0u, 0, 0.0, false, "0"},
        {Value("0.0"), 0, 0, 0u, 0, 0.0, false, "0.0"},
        {Value("2"), 2, 2, 2u, 2, 2.0, true, "2"},
        {Value("false"), 0, 0, 0u, 0, 0.0, false, "false"},
        {Value(" FALSE "), 0, 0, 0u, 0, 0.0, false, " FALSE "},
        {Value("no"), 0, 0, 0u, 0, 0.0, false, "no"},
        {Value("true"), 0, 0, 0u, 0, 0.0, true, "true"},
        {Value("Yes"), 0, 0, 0u, 0, 0.0, true, "Yes"},
        // Numbers.
        {Value(3.9), 3, 3, 3u, 3, 3.9, true, "3.9"},
        {Value(-3.9), -3, -3, 0u, 0, -3.9, true, "-3.9"},
        {Value(2.0), 2, 2, 2u, 2, 2.0, true, "2"},
        {Value(1.5f), 1, 1, 1u, 1, 1.5, true, "1.5"},
        {Value(0.1f), 0, 0, 0u, 0, static_cast<double>(0.1f), true, "0.1"},
        {Value(1e20), kIntMax, kInt64Max, kUintMax, 255, 1e20, true, "1e+20"},
        {Value(-1e20), kIntMin, kInt64Min, 0u, 0, -1e20, true, "-1e+20"},
        {Value(nan), 0, 0, 0u, 0, nan, true, "nan"},
        {Value(0.0), 0, 0, 0u, 0, 0.0, false, "0"},
        {Value(-1), -1, -1, 0u, 0, -1.0, true, "-1"},
        {Value(300), 300, 300, 300u, 255, 300.0, true, "300"},
        {Value(kIntMin), kIntMin, kIntMin, 0u, 0, kIntMin, true, "-2147483648"},
        {Value(4000000000u), kIntMax, 4000000000LL, 4000000000u, 255, 4e9, true, "4000000000"},
        {Value(int64_t{1} << 40), kIntMax, int64_t{1} << 40, kUintMax, 255, 1099511627776.0, true,
         "1099511627776"},
        {Value(static_cast<unsigned char>(200)), 200, 200, 200u, 200, 200.0, true, "200"},
        {Value(true), 1, 1, 1u, 1, 1.0, true, "true"},
        {Value(false), 0, 0, 0u, 0, 0.0, false, "false"},
        // Kinds without a scalar reading.
        {Value(), 0, 0, 0u, 0, 0.0, false, ""},
        {Value(ValueVector{Value(5)}), 0, 0, 0u, 0, 0.0, false, ""},
        {Value(ValueMap{{"a", Value(5)}}), 0, 0, 0u, 0, 0.0, false, ""},
    };
    for (const ConversionCase& c : cases) {
        // The rows carry no label, so the kind and description of the value identify the failing
        // one.
        SCOPED_TRACE(valueTypeName(c.value.getType()) + std::string(" ") +
                     c.value.getDescription());
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asInt64(), c.asInt64);
        EXPECT_EQ(c.value.asUnsignedInt(), c.asUnsigned);
        EXPECT_EQ(c.value.asByte(), c.asByte);
        // NaN compares unequal to everything, itself included, so it needs its own check. The
        // integer columns of that row expect 0.
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(c.value.asDouble()));
        } else {
            // Allows a difference of a few units in the last place, and treats equal infinities as
            // equal, which the "1e999" row needs.
            EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        }
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, FloatTextReadsBackExactlyAndSaturatesAsFloat) {
    // Compared with plain equality, so the text must carry enough digits to restore the same bits.
    // 5e-324 is the smallest positive double, and 1.0 / 3.0 has no finite binary or decimal form.
    for (double number : {0.1, 1.0 / 3.0, 123456.789, 5e-324, -2.5e300}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Value(Value(number).asString()).asDouble(), number);
    }
    // Floats have their own round trip: 0.1f is written as "0.1", not as the longer digits of its
    // widened double, and must still read back as the same float.
    for (float number : {0.1f, 1.0f / 3.0f, 16777216.0f, -7.25f}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Value(Value(number).asString()).asFloat(), number);
    }
    // 1e300 is far above the largest float, about 3.4e38. Float reading goes to infinity here,
    // unlike the integer accessors, which stop at their largest value.
    EXPECT_EQ(Value(1e300).asFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value(-1e300).asFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value("3.5").asFloat(), 3.5f);
}

TEST(Value, KindsAndEquality) {
    EXPECT_TRUE(Value().isNull());
    EXPECT_TRUE(Value::Null.isNull());
    // The constructor overload picks the kind from the argument's static type, so the suffix or
    // cast on each literal matters: 1, 1u and a 64-bit 1 give three different kinds.
    EXPECT_EQ(Value(1).getType(), Value::Type::INTEGER);
    EXPECT_EQ(Value(1u).getType(), Value::Type::UNSIGNED);
    EXPECT_EQ(Value(int64_t{1}).getType(), Value::Type::INT64);
    EXPECT_EQ(Value(1.0f).getType(), Value::Type::FLOAT);
    EXPECT_EQ(Value(1.0).getType(), Value::Type::DOUBLE);
    EXPECT_EQ(Value(true).getType(), Value::Type::BOOLEAN);
    EXPECT_EQ(Value("x").getType(), Value::Type::STRING);
    // The braces build an empty int-keyed map, which shows that the kind is set even with no
    // entries.
    EXPECT_EQ(Value(ValueMapIntKey{}).getType(), Value::Type::INT_KEY_MAP);

    EXPECT_EQ(Value(1), Value(1));
    EXPECT_NE(Value(1), Value(2));
    EXPECT_NE(Value(1), Value(1.0)) << "different kinds are never equal";
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(), Value::Null);

    ValueMap inner{{"list", Value(ValueVector{Value(1), Value("two")})}};
    // a and b list the same entries in opposite order and must still be equal, since insertion
    // order is no part of a map's value.
    Value a(ValueMap{{"inner", Value(inner)}, {"n", Value(3)}});
    Value b(ValueMap{{"n", Value(3)}, {"inner", Value(inner)}});
    EXPECT_EQ(a, b);
    // Each accessor returns a reference into b, so the chain changes the list in place, three
    // levels down. a holds its own copy of inner and is unaffected.
    b.asValueMap()["inner"].asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_NE(a, b) << "containers compare deeply";
}

TEST(Value, CopiesAreDeepAndMovesLeaveNull) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1)})}});
    Value copy = original;
    // Changing the innermost list of the copy shows that all levels were duplicated, not only the
    // outer map.
    copy.asValueMap()["list"].asValueVector().push_back(Value(2));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 1u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 2u);

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());  // NOLINT(bugprone-use-after-move): the state is part of the API.
    EXPECT_EQ(moved.asValueMap().at("list").asValueVector().size(), 2u);

    moved = moved;  // self-assignment keeps the contents
    EXPECT_EQ(moved.asValueMap().size(), 1u);
    // Assigning a number replaces the map, so a Value may change its kind during its life.
    moved = 7;
    EXPECT_EQ(moved, Value(7));
    moved.clear();
    EXPECT_TRUE(moved.isNull());
}

TEST(Value, ContainerAccessOnOtherKindsLeavesTheValueAlone) {
    Value text("keep me");
    // The value holds text, so the non-const accessors hand out a scratch container instead of
    // converting it. Whatever is written there is lost, and the text stays as it was.
    text.asValueMap()["x"] = Value(1);
    text.asValueVector().push_back(Value(1));
    EXPECT_EQ(text, Value("keep me"));
    EXPECT_TRUE(text.asValueMap().empty()) << "the scratch map is emptied on each call";
    EXPECT_TRUE(text.asValueVector().empty());
    // Through a const reference the const accessor is chosen, and it also answers with an empty
    // container for another kind.
    const Value& constText = text;
    EXPECT_TRUE(constText.asIntKeyMap().empty());

    // Each thread has its own scratch, so concurrent misuse does not race.
    std::thread other([] {
        // Has its own Value, so the scratch container is the only thing this thread could have in
        // common with the loop below.
        Value number(5);
        for (int i = 0; i < 1000; ++i)
            number.asValueVector().push_back(Value(i));
    });
    for (int i = 0; i < 1000; ++i)
        text.asValueVector().push_back(Value(i));
    // Must come before the end of the scope: destroying a std::thread that is still joinable ends
    // the program.
    other.join();
}

TEST(Value, DescriptionIsStableAndEscaped) {
    // Keys are given out of order at both levels, b before a and 2 before 1, while the expected
    // text has them sorted. The quote and the newline inside the string must come out as escapes,
    // and the empty value as null.
    Value value(ValueMap{
        {"b", Value(ValueVector{Value(true), Value("say \"hi\"\n"), Value()})},
        {"a", Value(1.5)},
        {"c", Value(ValueMapIntKey{{2, Value(2)}, {1, Value(1u)}})},
    });
    EXPECT_EQ(value.getDescription(),
              "{\"a\": 1.5, \"b\": [true, \"say \\\"hi\\\"\\n\", null], \"c\": {1: 1, 2: 2}}");
}

TEST(Value, OrderedMapFlattensWithTheLastValueOfARepeatedKey) {
    // "z" appears first with 1 and last with 3. The map keeps one entry for it, with the later
    // value, so three pairs become two.
    OrderedValueMap ordered{{"z", Value(1)}, {"a", Value(2)}, {"z", Value(3)}};
    ValueMap map = toValueMap(ordered);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("z"), Value(3));
    EXPECT_EQ(map.at("a"), Value(2));
}

}  // namespace
}  // namespace engine
