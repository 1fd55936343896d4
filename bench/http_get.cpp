// 200 GET requests of 64 KiB each from a loopback server: through HttpClient with its default
// concurrency, next to the curl command fetching the same URLs with --parallel-max 16.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/base/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Director.h"
#include "support/LoopbackServers.h"

namespace {

// Each iteration of either benchmark fetches the whole batch of 200 URLs, so a reported time is
// per batch, not per request. The client side queues the requests, then pumps the scheduler on the
// benchmark thread until every callback has run. The curl side writes its config once and starts a
// new process per iteration, so process start-up counts in its time. Both use one in-process
// server, started by the first call of server().
constexpr int kRequests = 200;
constexpr size_t kBodySize = 64 * 1024;

class Server {
public:
    Server() {
        // A kept-alive connection holds its worker thread, so the pool must exceed the connections
        // open at once; 32 leaves room above curl's 16.
        server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
        server_.Get(R"(/blob/(\d+))", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body_, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Room for the whole burst: with the library's backlog of 5 a loaded machine drops SYNs,
        // which both clients then retry only after a second.
        nettest::widenBacklog(port_);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // httplib's stop() acts only on a running server, so the destructor's join() relies on
        // this wait.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        server_.stop();
        thread_.join();
    }
    std::string url(int i) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/blob/" + std::to_string(i);
    }

private:
    std::string body_ = std::string(kBodySize, 'b');
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

Server& server() {
    static Server instance;
    return instance;
}

void BM_HttpClient200Gets(benchmark::State& state) {
    engine::HttpClient client;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    for (auto _ : state) {
        int done = 0;
        bool allGood = true;
        for (int i = 0; i < kRequests; ++i) {
            auto* request = new engine::HttpRequest();
            request->setUrl(server().url(i));
            // The callback writes to locals of this iteration by reference; that holds because the
            // loop below does not end before all 200 callbacks have run.
            request->setResponseCallback([&](engine::HttpResponse* response) {
                ++done;
                allGood = allGood && response->isSucceed() &&
                          response->getResponseData().size() == kBodySize;
            });
            client.send(request);
            // Gives up the reference held since new; the request must not be used here afterwards.
            request->release();
        }
        // The render thread's side: run the delivered callbacks as they come.
        while (done < kRequests) {
            if (scheduler->runQueuedFunctions() == 0)
                std::this_thread::yield();
        }
        if (!allGood)
            state.SkipWithError("a request failed");
    }
}

void BM_CurlCommand200Gets(benchmark::State& state) {
    std::string config = (std::filesystem::temp_directory_path() /
                          ("bench-http-" + std::to_string(::getpid()) + ".curl"))
                             .string();
    {
        // The inner scope closes the stream, so the config is flushed before curl reads it.
        std::ofstream out(config);
        for (int i = 0; i < kRequests; ++i) {
            out << "url = \"" << server().url(i) << "\"\noutput = \"/dev/null\"\n";
        }
    }
    std::string command =
        "curl --silent --no-progress-meter --fail --parallel --parallel-max 16 --config '" +
        config + "'";
    for (auto _ : state) {
        int status = std::system(command.c_str());
        // system() gives -1 when no child could be started, otherwise a wait status that has to be
        // unpacked; a child killed by a signal counts as failed too.
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("curl failed");
        }
    }
    std::filesystem::remove(config);
}

}  // namespace

// Real time, because the work is done on other threads or in a child process, which this thread's
// CPU time would miss.
BENCHMARK(BM_HttpClient200Gets)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CurlCommand200Gets)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();
