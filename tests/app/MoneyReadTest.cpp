// Amounts read from server answers: rounding to the fen as money rounds, and refusing what no
// price can be.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include <rapidjson/document.h>

#include "app/MoneyRead.h"

namespace {

struct PriceCase {
    const char* json;  // the value of member "p"
    int fen;           // MoneyRead::kUnreadable when refused
};

TEST(MoneyReadTest, BookPricesRoundHalfUpToTheFenAndAnythingElseIsRefused) {
    // Refusal needs a value of its own because 0 is a valid price.
    constexpr int kNo = MoneyRead::kUnreadable;
    // Half a fen rounds up: 12.345 yuan is 1234.5 fen and gives 1235, while 12.344 gives 1234.
    // 0.57 * 100 falls just short of 57 in binary, so cutting off the fraction would lose a fen.
    // 0.005 becomes 1, but 0.004 would round to nothing and is refused, unlike a price written as
    // zero.
    const PriceCase cases[] = {
        {"12.5", 1250},
        {"12", 1200},
        {"19.9", 1990},
        {"0.57", 57},
        {"1.13", 113},
        {"12.345", 1235},
        {"12.344", 1234},
        {"0.005", 1},
        {"999.99", 99999},
        {"0", 0},
        {"0.0", 0},
        {"0e5", 0},
        // Nothing a shop can take: the proxy's broken prices.
        {"0.004", kNo},
        {"-0.01", kNo},
        {"-999", kNo},
        {"-290", kNo},
        {"1000", kNo},
        {"1e300", kNo},
        {"\"12.5\"", kNo},
        {"\"NaN\"", kNo},
        {"\"￥-9.99\"", kNo},
        {"null", kNo},
        {"true", kNo},
        {"[1]", kNo},
        {"{}", kNo},
        {"18446744073709551616", kNo},
    };
    for (const PriceCase& c : cases) {
        const std::string text = std::string(R"({"p":)") + c.json + "}";
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        // A mistyped case must stop the test here, or it could pass as a refused price.
        ASSERT_FALSE(doc.HasParseError()) << text;
        EXPECT_EQ(c.fen, MoneyRead::yuanMember(doc, "p", 0, MoneyRead::kMaxPriceFen)) << c.json;
    }
    rapidjson::Document doc;
    doc.Parse(R"({"q":1})");
    EXPECT_EQ(kNo, MoneyRead::yuanMember(doc, "p", 0, MoneyRead::kMaxPriceFen)) << "missing";
    doc.Parse("[1]");
    EXPECT_EQ(kNo, MoneyRead::yuanMember(doc, "p", 0, MoneyRead::kMaxPriceFen)) << "no object";
}

TEST(MoneyReadTest, BoundsAndNonFiniteNumbersAreRefused) {
    // One variable goes through all four refusals, so the 7 checked afterwards proves that none of
    // them wrote to it.
    int fen = 7;
    EXPECT_FALSE(MoneyRead::yuanToFen(std::numeric_limits<double>::quiet_NaN(), 0, 100, fen));
    EXPECT_FALSE(MoneyRead::yuanToFen(std::numeric_limits<double>::infinity(), 0, 100, fen));
    // 0.5 yuan is 50 fen, one below the least of 51; 1.01 yuan is 101 fen, one above the most of
    // 100.
    EXPECT_FALSE(MoneyRead::yuanToFen(0.5, 51, 100, fen)) << "below the caller's least";
    EXPECT_FALSE(MoneyRead::yuanToFen(1.01, 0, 100, fen)) << "above the caller's most";
    EXPECT_EQ(7, fen) << "a refusal leaves the amount alone";
    // 10000 yuan is 1000000 fen, far above what a book price may be; the limit comes from the
    // caller.
    EXPECT_TRUE(MoneyRead::yuanToFen(10000, 1, MoneyRead::kMaxRechargeFen, fen));
    EXPECT_EQ(1000000, fen);
}

TEST(MoneyReadTest, IntegerMembersAreTakenOnlyWithinTheirRange) {
    rapidjson::Document doc;
    // The default -1 lies outside each range asked for, so it can only mean a refusal. 3.0 is a
    // double to RapidJSON and is refused although whole. 4294967296 is 2^32, which would turn into
    // 0 if cut to 32 bits; it is refused even with the largest int as upper bound.
    doc.Parse(R"({"a":3,"b":-999,"c":"3","d":3.0,"e":4294967296,"f":0})");
    EXPECT_EQ(3, MoneyRead::integerMember(doc, "a", 1, 10, -1));
    EXPECT_EQ(-1, MoneyRead::integerMember(doc, "b", 1, 10, -1));
    EXPECT_EQ(-1, MoneyRead::integerMember(doc, "c", 1, 10, -1));
    EXPECT_EQ(-1, MoneyRead::integerMember(doc, "d", 1, 10, -1));
    EXPECT_EQ(-1, MoneyRead::integerMember(doc, "e", 1, 2147483647, -1));
    EXPECT_EQ(0, MoneyRead::integerMember(doc, "f", 0, 10, -1));
    EXPECT_EQ(-1, MoneyRead::integerMember(doc, "g", 0, 10, -1));
}

TEST(MoneyReadTest, ShortYuanCarriesOnlyTheDecimalsItNeeds) {
    // Trailing zeros go, and the point with them when nothing follows: 950 gives 9.5 and 3000
    // gives 30. A negative amount keeps its sign.
    const std::pair<long long, const char*> cases[] = {{3000, "30"}, {999, "9.99"}, {1, "0.01"},
                                                       {950, "9.5"}, {0, "0"},      {-250, "-2.5"}};
    for (const auto& [fen, text] : cases)
        EXPECT_EQ(text, MoneyRead::shortYuan(fen)) << fen;
}

}  // namespace
