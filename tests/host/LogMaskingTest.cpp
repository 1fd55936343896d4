/*
 * Holds the masking of log text to tables of input and expected output. One table covers masking
 * by secret key, the other masking of whole records, where a few routing keys stay readable. The
 * same two tables are run through the native functions and then through the host's Java side, so a
 * row added to a table binds both, and a rule changed on one side must be changed on the other.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostTestSupport.h"
#include "host/HostScript.h"
#include "host/LogMasking.h"

namespace hosttest {
namespace {

using host::HostScript;
using host::LogMasking;

struct MaskCase {
    const char* name;
    std::string in;
    std::string out;
};

// A masked JSON value becomes the string "***" whatever its type was: the number 12345 and a
// nested object both do. The text around it keeps its spacing, and quotes escaped inside a JSON
// string stay escaped. A value cut off before its closing quote is masked to the end and gets a
// quote.
const MaskCase kSecretCases[] = {
    {"password in a log-in record", R"({"username":"mum","password":"s3cret!"})",
     R"({"username":"mum","password":"***"})"},
    {"keys of any case, spaces around the colon", R"({"memberPasswd" : "x1", "Token":"abc"})",
     R"({"memberPasswd" : "***", "Token":"***"})"},
    {"non-string values and nested objects",
     R"({"sign":12345,"payinfo":{"a":"b","c":[1,2]},"n":1})",
     R"({"sign":"***","payinfo":"***","n":1})"},
    {"order id with CJK neighbours", R"({"orderid":"D123","名字":"小熊"})",
     R"({"orderid":"***","名字":"小熊"})"},
    {"query string", "username=mum&password=s3cret&resource=android",
     "username=mum&password=***&resource=android"},
    {"JSON inside a log line", R"(JNI reply = {"call":"1","access_token":"t0k"} end)",
     R"(JNI reply = {"call":"1","access_token":"***"} end)"},
    {"JSON escaped inside a JSON string", R"({"data":"{\"password\":\"pw\",\"a\":\"b\"}"})",
     R"({"data":"{\"password\":\"***\",\"a\":\"b\"}"})"},
    {"query string inside a JSON value", R"({"url":"http://x/?sign=abc&id=2"})",
     R"({"url":"http://x/?sign=***&id=2"})"},
    {"escaped quote inside a secret value", R"({"pwd":"a\"b","x":"y"})",
     R"({"pwd":"***","x":"y"})"},
    {"nothing secret", R"({"memberId":7,"bookid":"42"} count=3)",
     R"({"memberId":7,"bookid":"42"} count=3)"},
    {"plain text", "setFrameSize w =2048.000000", "setFrameSize w =2048.000000"},
    {"unterminated secret value", R"({"password":"abc)", R"({"password":"***")"},
};

// Here the value is hidden unless its key is one of call, task or scene. A nested record is
// replaced whole, text that is no record is masked entirely, and an empty text stays empty.
const MaskCase kAllValueCases[] = {
    {"payment reply keeps routing keys", R"({"call":"5","orderid":"D1","paytype":"2","task":"9"})",
     R"({"call":"5","orderid":"***","paytype":"***","task":"9"})"},
    {"nested record", R"({"scene":"7","data":{"x":1}})", R"({"scene":"7","data":"***"})"},
    {"bare result code", "9000", "***"},
    {"empty", "", ""},
};

TEST(LogMasking, HidesValuesOfSecretKeysAndKeepsTheRest) {
    for (const MaskCase& c : kSecretCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogMasking::maskSecrets(c.in), c.out);
    }
}

TEST(LogMasking, HidesEveryValueOfSecretRecords) {
    for (const MaskCase& c : kAllValueCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogMasking::maskAllValues(c.in), c.out);
    }
}

// A part of the key is enough and case does not count, so memberPasswd and VerifyCode match.
TEST(LogMasking, SecretKeysAreMatchedByPart) {
    for (const char* key : {"password", "memberPasswd", "pwd", "refresh_token", "sign_method",
                            "VerifyCode", "out_trade_no", "orderInfo", "prepayid", "noncestr"}) {
        EXPECT_TRUE(LogMasking::isSecretKey(key)) << key;
    }
    // Keys that must stay readable; memberId and memberName show that the prefix shared with
    // memberPasswd is not what matches.
    for (const char* key : {"memberId", "bookid", "call", "task", "memberName", "resource"}) {
        EXPECT_FALSE(LogMasking::isSecretKey(key)) << key;
    }
}

// The native tests above need no fixture; this one calls into Java and so takes the host set-up.
class HostLogMaskingTest : public HostTest {};

// The host's Java side masks by the same rules before anything reaches its log.
TEST_F(HostLogMaskingTest, JavaSideMasksTheSameWay) {
    for (const MaskCase& c : kSecretCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HostScript::maskForLog(c.in), c.out);
    }
    for (const MaskCase& c : kAllValueCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HostScript::maskAllForLog(c.in), c.out);
    }
}

}  // namespace
}  // namespace hosttest
