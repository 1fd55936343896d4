// The stand-in host's screens against the real local service (tools/service) on loopback: the
// avatar screen hands the child's new photo to the service, and the log-in screen says why the
// service refused a log-in.
#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostTestSupport.h"
#include "e2e/LocalService.h"
#include "host/HostActivity.h"
#include "host/HostScript.h"
#include "host/StaticMethod.h"

namespace hosttest {
namespace {

namespace fs = std::filesystem;
using host::HostScript;

constexpr const char* kJson = "(Ljava/lang/String;)Ljava/lang/String;";

std::string callJson(const char* method, const std::string& arg) {
    std::string out;
    EXPECT_TRUE(host::StaticMethod::callString(out, host::kHostActivityClass, method, kJson, {arg}))
        << method;
    return out;
}

std::string text(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject() || !object.HasMember(key) || !object[key].IsString())
        return "<none>";
    return object[key].GetString();
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HostServiceTest : public HostTest {
protected:
    static void SetUpTestSuite() {
        folder() = fs::temp_directory_path() / ("host-service-" + std::to_string(::getpid()));
        fs::create_directories(folder() / "books");
        std::string why;
        if (!service().start((folder() / "books").string(), (folder() / "service.log").string(),
                             why))
            error() = why;
    }
    static void TearDownTestSuite() {
        service().stop();
        std::error_code ignored;
        fs::remove_all(folder(), ignored);
    }
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(error(), "");
        HostScript::setSetting("zandu.service.url", service().base());
    }

    static e2e::LocalService& service() {
        static e2e::LocalService instance;
        return instance;
    }
    static fs::path& folder() {
        static fs::path path;
        return path;
    }
    static std::string& error() {
        static std::string why;
        return why;
    }

    /// POSTs a form to the service's app routes and parses the answer.
    rapidjson::Document post(const std::string& route, const httplib::Params& form) {
        httplib::Client client(service().base());
        auto answer = client.Post("/tarnwick-server/" + route, form);
        rapidjson::Document document;
        document.Parse(answer ? answer->body.c_str() : "");
        return document;
    }
    /// A fresh guest with one child: (member id, child id).
    std::pair<int, int> memberWithChild(const std::string& device) {
        rapidjson::Document guest =
            post("member/TouristRegister", {{"equipmentCode", device}, {"resource", "android"}});
        const int member = guest["memberId"].GetInt();
        rapidjson::Document child =
            post("children/addChildren.do", {{"memberId", std::to_string(member)},
                                             {"childrenName", "小满"},
                                             {"childrenSex", "1"},
                                             {"childrenBirth", "2021-05-06"},
                                             {"resource", "android"}});
        return {member, child["childrenId"].GetInt()};
    }
    std::string listedAvatarUrl(int member) {
        rapidjson::Document list =
            post("children/childrenList.do",
                 {{"memberId", std::to_string(member)}, {"resource", "android"}});
        return text(list["data"][0], "avatarUrl");
    }
};

// The photo the parent takes is written where the app asked and handed to the service, so the
// next children list names it and serves the very same picture; the task is answered as done.
TEST_F(HostServiceTest, ChildsNewPhotoReachesTheServiceAndComesBackOnTheNextVisit) {
    auto [member, child] = memberWithChild("host-photo");
    const std::string drawn = listedAvatarUrl(member);
    callJson("setUser4MemberId", std::to_string(member));
    const std::string newHead = hostDir() + "/children/" + std::to_string(child) + "/new.png";
    fs::create_directories(fs::path(newHead).parent_path());
    callJson("replaceavatarActivity", R"({"childId":")" + std::to_string(child) +
                                          R"(","newHead":")" + newHead +
                                          R"(","oldHead":"","task":"31"})");
    std::optional<ReceivedCall> reply = recorder_.waitFor("CrossPlatformCallback", 0, 60s);
    ASSERT_TRUE(reply);
    rapidjson::Document answer = parse(reply->args[0]);
    EXPECT_EQ(text(answer, "call"), "1");
    EXPECT_EQ(text(answer, "task"), "31");
    EXPECT_EQ(text(answer, "newHead"), newHead);
    EXPECT_EQ(text(answer, "childId"), std::to_string(child));

    const std::string photo = fileBytes(newHead);
    ASSERT_EQ(photo.substr(0, 4), "\x89PNG");
    const std::string url = listedAvatarUrl(member);
    EXPECT_NE(url, drawn);
    httplib::Client client(service().base());
    auto served = client.Get(url.substr(service().base().size()));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, photo) << "the service serves the photo the host took";
}

// A photo the service refuses (a child of another member) fails the task with the reason, and
// the children list keeps its portrait.
TEST_F(HostServiceTest, RefusedPhotoFailsTheTaskAndChangesNothing) {
    auto [member, child] = memberWithChild("host-photo-owner");
    auto [stranger, ignored] = memberWithChild("host-photo-stranger");
    const std::string before = listedAvatarUrl(member);
    callJson("setUser4MemberId", std::to_string(stranger));
    callJson("replaceavatarActivity", R"({"childId":")" + std::to_string(child) +
                                          R"(","newHead":")" + hostDir() + R"(/refused.png",)" +
                                          R"("oldHead":"","task":"32"})");
    std::optional<ReceivedCall> reply = recorder_.waitFor("CrossPlatformCallback", 0, 60s);
    ASSERT_TRUE(reply);
    rapidjson::Document answer = parse(reply->args[0]);
    EXPECT_EQ(text(answer, "call"), "2");
    EXPECT_EQ(text(answer, "task"), "32");
    EXPECT_NE(text(answer, "errorMessage").find("宝贝不存在"), std::string::npos);
    EXPECT_EQ(listedAvatarUrl(member), before);
}

// The real service's refusal of a wrong password is what the log-in screen shows.
TEST_F(HostServiceTest, WrongPasswordIsShownOnTheLogInScreen) {
    HostScript::setSetting("zandu.account", e2e::LocalService::account());
    HostScript::setSetting("zandu.password", service().password() + "-wrong");
    callJson("loginActivity", R"({"task":"33"})");
    std::optional<ReceivedCall> toast = recorder_.waitFor("zanduToast", 0, 60s);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->args[0], "账号或密码错误");
    std::optional<ReceivedCall> reply = recorder_.waitFor("CrossPlatformCallback", 0, 60s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->args[0], R"({"call":"2","task":"33","errorMessage":"账号或密码错误"})");
    ASSERT_TRUE(HostScript::awaitIdle(60000));
    EXPECT_NE(HostScript::hostLog().find("log-in screen shows: 账号或密码错误"), std::string::npos);
}

}  // namespace
}  // namespace hosttest
