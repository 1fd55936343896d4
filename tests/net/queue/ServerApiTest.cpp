/*
 * Covers how requests to the service are built, from URL joining and percent-encoding to form
 * bodies and the gateway envelope, plus the masking of secrets and the conversion of money
 * amounts. The plain tests call the ServerApi functions directly, while the fixture tests send a
 * task through the queue to the loopback server and compare what arrived with what the log holds.
 * Base URL and gateway key are process-wide settings, so a test that replaces one puts the old
 * value back before it ends.
 */
#include <cmath>
#include <cstdlib>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "QueueTestSupport.h"
#include "app/ServerValues.h"

namespace {

using queuetest::Outcome;
using queuetest::QueueTest;

// The base ends in a slash here and the joined URL must not double it. Each query value is encoded
// on its own, so "a&b=c d" becomes a%26b%3Dc%20d, and an empty value still leaves its name behind
// as "z=".
TEST(ServerApiTest, UrlsJoinTheBaseThePrefixAndAnEncodedQuery) {
    std::string saved = ServerApi::baseUrl();
    ServerApi::setBaseUrl("http://example.test:81/");
    EXPECT_EQ("http://example.test:81/tarnwick-server/children/childrenList.do",
              ServerApi::url("children/childrenList.do"));
    EXPECT_EQ("http://example.test:81/tarnwick-server/a.do?x=1&y=a%26b%3Dc%20d&z=",
              ServerApi::getUrl("a.do", {{"x", "1"}, {"y", "a&b=c d"}, {"z", ""}}));
    ServerApi::setBaseUrl(saved);
    // Letters, digits and "-._~" pass through; everything else is encoded byte by byte in
    // uppercase hex. The slash is encoded too, and the one Chinese character becomes three groups
    // because it is three bytes in UTF-8.
    EXPECT_EQ("AZaz09-._~%2F%3F%25%2B%E6%B1%89", ServerApi::percentEncode("AZaz09-._~/?%+汉"));
}

TEST(ServerApiTest, SettingsDefaultToTheLocalServiceAndCanBeReplaced) {
    // The default is checked only while the variable is unset, so a machine that configures its
    // own gateway does not fail here.
    if (std::getenv("ZANDU_GATEWAY_KEY") == nullptr) {
        EXPECT_EQ("tarnwk", ServerApi::gatewayKey());
    }
    if (std::getenv("ZANDU_GATEWAY_SIGN") == nullptr) {
        EXPECT_EQ("523", ServerApi::gatewaySign());
    }
    std::string key = ServerApi::gatewayKey();
    ServerApi::setGatewayKey("qwerty");
    // The envelope picks up the replaced key on the next call, so signPostData must read the
    // setting each time it runs.
    EXPECT_EQ("qwerty", AppHttp::getInstance()->signPostData("m", {}, "1.0")["app_key"]);
    ServerApi::setGatewayKey(key);
}

TEST(ServerApiTest, MasksSecretsInQueriesFormsAndJson) {
    struct Case {
        std::string in;
        std::string out;
    };
    // A form value ends at the next "&" or space, a JSON string at its closing quote. The escaped
    // quote in a\"b must not end the value early, or the rest of the secret would stay readable.
    // An unquoted JSON number is replaced by a quoted mask, and spacing around the colon is kept.
    const std::vector<Case> cases = {
        {"http://h/x.do?memberName=tom&password=s3cret&resource=android",
         "http://h/x.do?memberName=tom&password=******&resource=android"},
        {"app_key=tarnwk&content=%7B%7D&memberPasswd=abc%26d",
         "app_key=******&content=%7B%7D&memberPasswd=******"},
        {"{\"memberPasswd\" : \"a\\\"b\",\"password\":123,\"name\":\"x\"}",
         "{\"memberPasswd\" : \"******\",\"password\":\"******\",\"name\":\"x\"}"},
        {"< password=pw >", "< password=****** >"},
        {"verifyCode=1234&x=1", "verifyCode=******&x=1"},
        // Other names that merely contain a secret's name are left alone.
        {"mypassword=1&password_hint=2&passwordX", "mypassword=1&password_hint=2&passwordX"},
        {"no secrets here", "no secrets here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, ServerApi::maskSecrets(c.in)) << c.in;
}

// Rounding matters because these products fall just below the whole number in binary: 0.57 * 100
// is 56.99999999999999, which a plain cast would cut to 56. NaN gives 0, and an amount too large
// for an int is held at the int maximum.
TEST(ServerApiTest, YuanBecomesFenRoundedToTheNearestFen) {
    EXPECT_EQ(1990, ServerApi::yuanToFen(19.9));
    EXPECT_EQ(57, ServerApi::yuanToFen(0.57));
    EXPECT_EQ(113, ServerApi::yuanToFen(1.13));
    EXPECT_EQ(1200, ServerApi::yuanToFen(12));
    EXPECT_EQ(-150, ServerApi::yuanToFen(-1.5));
    EXPECT_EQ(0, ServerApi::yuanToFen(std::nan("")));
    EXPECT_EQ(std::numeric_limits<int>::max(), ServerApi::yuanToFen(1e300));
}

// Text must be digits with an optional fraction that has digits of its own, so exponents, hex,
// signs, spaces and units are all refused. The upper limit of 10000000.00 yuan is inclusive: it
// gives 1000000000 fen, which fits a 32-bit int, and one fen more is unreadable.
TEST(ServerApiTest, ABalanceIsReadOnlyWhenItIsAPlainAmountInRange) {
    struct Case {
        const char* answer;
        int fen;  // -1: unreadable
    };
    const Case cases[] = {
        {R"({"b":"12.5"})", 1250},
        {R"({"b":"0"})", 0},
        {R"({"b":12.34})", 1234},
        {R"({"b":50})", 5000},
        {R"({"b":"10000000.00"})", 1000000000},
        {R"({"b":"1e309"})", -1},
        {R"({"b":"0x1p30"})", -1},
        {R"({"b":1e300})", -1},
        {R"({"b":"10000000.01"})", -1},
        {R"({"b":-5})", -1},
        {R"({"b":"-5.00"})", -1},
        {R"({"b":"abc"})", -1},
        {R"({"b":""})", -1},
        {R"({"b":"12."})", -1},
        {R"({"b":" 12"})", -1},
        {R"({"b":"12元"})", -1},
        {R"({"b":"inf"})", -1},
        {R"({"b":"nan"})", -1},
        {R"({"b":null})", -1},
        {R"({"b":true})", -1},
        {R"({"b":[1]})", -1},
        {R"({"a":1})", -1},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        doc.Parse(c.answer);
        // Negative balances are refused, so -1 can never come from a successful read. Finding it
        // afterwards proves the output was not written.
        int fen = -1;
        EXPECT_EQ(ServerApi::readBalanceFen(doc, "b", fen), c.fen >= 0) << c.answer;
        EXPECT_EQ(fen, c.fen) << c.answer << ": an unreadable balance leaves the amount alone";
    }
    rapidjson::Document doc;
    doc.Parse(R"({"text":"12.5","number":12.5})");
    int fen = -1;
    // With the last argument set to true the same 12.5 is refused as text and accepted as a
    // number, giving 1250.
    EXPECT_FALSE(ServerApi::readBalanceFen(doc, "text", fen, true)) << "a number was asked for";
    EXPECT_TRUE(ServerApi::readBalanceFen(doc, "number", fen, true));
    EXPECT_EQ(1250, fen);
}

// The parameters are given as b, a, c, password and must leave as a, b, c, password. The same
// request then shows that the log keeps the form but hides the password value.
TEST_F(QueueTest, APostSendsItsParametersAsAFormInAscendingKeyOrder) {
    Outcome& outcome = newOutcome();
    HttpData* task = makeTask("ok", 1, &outcome);
    task->m_type = 1;
    task->m_params = {{"b", "2"}, {"a", "x y&z=1"}, {"c", "汉字"}, {"password", "s3cret"}};
    int id = task->m_taskId;
    admit(task);
    // This task has priority 1 and needs a scheduling pass to go out. The manage thread is not
    // running, so the test makes the pass itself; the priority 0 tasks below are answered without
    // one.
    queue()->httpListControl();
    ASSERT_TRUE(pumpUntil([&] { return outcome.successes == 1; }));
    ASSERT_EQ(1u, seen().size());
    queuetest::Seen request = seen()[0];
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ("a=x%20y%26z%3D1&b=2&c=%E6%B1%89%E5%AD%97&password=s3cret", request.body);
    EXPECT_EQ("application/x-www-form-urlencoded", request.contentType);
    EXPECT_EQ("x y&z=1", request.params["a"]);
    EXPECT_EQ("汉字", request.params["c"]);

    std::string file = logFileText();
    EXPECT_NE(std::string::npos, file.find("postData = < a=x%20y%26z%3D1&b=2&c=%E6%B1%89%E5%AD%97"
                                           "&password=****** >"));
    EXPECT_NE(std::string::npos, file.find("( send OK ) id = < " + std::to_string(id)));
    // The secret must be missing from both places the log goes, the file and the captured text.
    EXPECT_EQ(std::string::npos, file.find("s3cret"));
    EXPECT_EQ(std::string::npos, logText().find("s3cret"));
}

// The plus sign has to travel as %2B, because the server reads a bare "+" in a query as a space.
TEST_F(QueueTest, AGetValueWithReservedAndNonAsciiCharactersArrivesAsOneValue) {
    Outcome& outcome = newOutcome();
    HttpData* task = makeTask("", 0, &outcome);
    task->m_url = ServerApi::getUrl("ok", {{"n", "a&b=c d+e"}, {"name", "小熊 读书"}});
    task->m_params = {{"ignored", "1"}};  // a GET sends no form
    queue()->newHttp(task);
    ASSERT_TRUE(pumpUntil([&] { return outcome.successes == 1; }));
    ASSERT_EQ(1u, seen().size());
    EXPECT_EQ("GET", seen()[0].method);
    // An unencoded "&" would split the first value and raise this count to three. The form
    // parameter would raise it as well if a GET sent it.
    EXPECT_EQ(2u, seen()[0].paramCount);
    EXPECT_EQ("a&b=c d+e", seen()[0].params["n"]);
    EXPECT_EQ("小熊 读书", seen()[0].params["name"]);
    EXPECT_TRUE(seen()[0].body.empty());
}

// The envelope is a map, so walking it yields the names in ascending order, which is also the
// order of the form body. The call's own parameters travel as one JSON object under "content",
// with each value as a string: memberId is "12", not 12.
TEST_F(QueueTest, TheGatewayEnvelopeCarriesStringContentInNameOrder) {
    std::map<std::string, std::string> envelope =
        queue()->signPostData("tarnwick.member.signInStatus",
                              {{"memberId", "12"}, {"bookId", "7"}, {"a", "x\"y"}}, "1.0");
    std::vector<std::string> names;
    for (const auto& field : envelope)
        names.push_back(field.first);
    EXPECT_EQ((std::vector<std::string>{"app_key", "content", "format", "method", "sign",
                                        "sign_method", "timestamp", "v"}),
              names);
    EXPECT_EQ("{\"a\":\"x\\\"y\",\"bookId\":\"7\",\"memberId\":\"12\"}", envelope["content"]);
    EXPECT_EQ("tarnwick.member.signInStatus", envelope["method"]);
    EXPECT_EQ("json", envelope["format"]);
    EXPECT_EQ(ServerApi::gatewayKey(), envelope["app_key"]);
    EXPECT_EQ("1.0", envelope["v"]);
    EXPECT_EQ("md5", envelope["sign_method"]);
    EXPECT_EQ(ServerApi::gatewaySign(), envelope["sign"]);
    EXPECT_EQ(ServerApi::gatewaySign(), queue()->createSign({}));
    EXPECT_TRUE(
        std::regex_match(envelope["timestamp"], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));

    // Sent as a call would send it: the server reads every field back.
    Outcome& outcome = newOutcome();
    HttpData* task = makeTask("ok", 0, &outcome);
    task->m_type = 1;
    task->m_params = envelope;
    queue()->newHttp(task);
    ASSERT_TRUE(pumpUntil([&] { return outcome.successes == 1; }));
    ASSERT_EQ(1u, seen().size());
    EXPECT_EQ(envelope["content"], seen()[0].params["content"]);
    EXPECT_EQ(envelope["timestamp"], seen()[0].params["timestamp"]);
    // app_key sorts first among the field names, so the body has to begin with it.
    EXPECT_EQ(0u, seen()[0].body.find("app_key="));
    EXPECT_EQ(std::string::npos, logFileText().find("app_key=" + ServerApi::gatewayKey()));
    EXPECT_NE(std::string::npos, logFileText().find("app_key=******"));
}

// The answer carries a check number under "data". The callback receives the response whole, while
// the log keeps the code and description and leaves the number out.
TEST_F(QueueTest, TheCodeRequestsAnswerIsLoggedWithoutTheCode) {
    Outcome& outcome = newOutcome();
    HttpData* task = makeTask("note/send.do", 0, &outcome);
    task->m_type = 1;
    task->m_params = {{"mobileNum", "13800000000"}, {"type", "2"}, {"resource", "android"}};
    queue()->newHttp(task);
    ASSERT_TRUE(pumpUntil([&] { return outcome.successes == 1; }));
    EXPECT_NE(std::string::npos, outcome.response.find("482913")) << "the caller sees it all";
    std::string file = logFileText();
    EXPECT_NE(std::string::npos, file.find("\"code\":0,\"desc\":\"sent\""));
    EXPECT_EQ(std::string::npos, file.find("482913"));
    EXPECT_EQ(std::string::npos, logText().find("482913"));
}

}  // namespace
