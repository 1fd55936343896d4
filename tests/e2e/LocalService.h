#pragma once

#include <sys/file.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace e2e {

namespace fs = std::filesystem;

/// The repository root: ENGINE_RES_DIR as CTest sets it, else the one the program was built from.
inline std::string sourceRoot() {
    const char* root = std::getenv("ENGINE_RES_DIR");
    if (root != nullptr && *root != '\0')
        return root;
#ifdef E2E_SOURCE_DIR
    return E2E_SOURCE_DIR;
#else
    return ".";
#endif
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The sample packages the tests need. "games" is left out on purpose: the catalogue's games
/// books then answer 404 for their package, which is the failed-transfer case.
inline const std::vector<std::string>& bookNames() {
    static const std::vector<std::string> names = {"feature", "broken", "malformed"};
    return names;
}

/// What the packages are made from: every source file's name, size and time.
inline std::string bookSourcesStamp(const std::string& root,
                                    const std::vector<std::string>& names) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const std::string& name : names) {
        for (fs::recursive_directory_iterator it(root + "/samples/books/" + name, error), end;
             !error && it != end; it.increment(error)) {
            if (it->is_regular_file())
                files.push_back(it->path());
        }
    }
    for (fs::directory_iterator it(root + "/tools/bookmaker", error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().extension() == ".py")
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::ostringstream stamp;
    for (const fs::path& file : files) {
        stamp << file.string() << ' ' << fs::file_size(file, error) << ' '
              << fs::last_write_time(file, error).time_since_epoch().count() << '\n';
    }
    return stamp.str();
}

/// Runs the book maker into `dir` for the packages named; false (with the reason in `why`)
/// when it failed or took more than a minute.
inline bool makeBooks(const std::string& root, const std::string& dir,
                      const std::vector<std::string>& names, std::string& why) {
    // Debian's interpreter: the subtitles' words are set through its python3-pil.
    std::vector<std::string> args = {"/usr/bin/python3", root + "/tools/bookmaker/bookmaker.py",
                                     "--out", dir};
    for (const std::string& name : names)
        args.push_back(name);
    const std::string log = dir + "/bookmaker.log";
    ChildProcess maker;
    if (!maker.start(args, {{"PYTHONDONTWRITEBYTECODE", "1"}}, log)) {
        why = "the book maker cannot be started";
        return false;
    }
    std::string line;
    while (maker.readLine(line, 60000)) {
    }
    const int code = maker.wait(60000);
    if (code != 0) {
        why = "the book maker failed (" + std::to_string(code) + "): " + readText(log);
        return false;
    }
    return true;
}

/// The sample packages, made once and kept in `cacheDir` (next to the test program) until their
/// sources change. Several test processes may ask at once (CTest runs each test in its own
/// process): a lock file lets one of them make the packages while the others wait. Returns the
/// folder, or "" with the reason in `why`. `names` are the packages made (`bookNames` unless
/// given); a cache folder holds one such list.
inline std::string sampleBooks(const std::string& cacheDir, std::string& why,
                               const std::vector<std::string>& names = bookNames()) {
    const std::string root = sourceRoot();
    std::error_code error;
    fs::create_directories(cacheDir, error);
    const std::string lockPath = cacheDir + ".lock";
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        why = "cannot lock " + lockPath;
        if (lock >= 0)
            ::close(lock);
        return "";
    }
    const std::string stamp = bookSourcesStamp(root, names);
    const std::string stampPath = cacheDir + "/sources.stamp";
    bool ok = true;
    bool complete = readText(stampPath) == stamp;
    for (const std::string& name : names)
        complete = complete && fs::exists(cacheDir + "/" + name + ".zip", error);
    if (!complete) {
        for (fs::directory_iterator it(cacheDir, error), end; !error && it != end;
             it.increment(error))
            fs::remove_all(it->path(), error);
        ok = makeBooks(root, cacheDir, names, why);
        if (ok)
            std::ofstream(stampPath, std::ios::binary) << stamp;
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    return ok ? cacheDir : "";
}

/// The local service (tools/service) on a loopback port of its own, with an in-memory database,
/// the sample packages and a seeded member whose password is made up for this run and reaches
/// the service only through its environment.
class LocalService {
public:
    static constexpr int kSeededBalanceFen = 5000;
    static constexpr int kDownloadBytesPerSecond = 1500000;

    bool start(const std::string& booksDir, const std::string& logPath, std::string& why) {
        std::random_device random;
        std::ostringstream secret;
        secret << std::hex << random() << random() << random();
        password_ = "e2e-" + secret.str();
        logPath_ = logPath;
        outboxPath_ = (fs::path(logPath).parent_path() / "sms-outbox.txt").string();
        const std::map<std::string, std::string> env = {
            {"ZANDU_ACCOUNT", account()},
            {"ZANDU_PASSWORD", password_},
            {"ZANDU_SERVICE_BALANCE", std::to_string(kSeededBalanceFen)},
            {"ZANDU_GATEWAY_KEY", gatewayKey()},
            {"ZANDU_GATEWAY_SIGN", gatewaySign()},
            // Answers must name the bound address, whatever the developer's shell says.
            {"ZANDU_SERVICE_PUBLIC_URL", ""},
            // Verification codes go to a file of this run, where a test reads what was "sent".
            {"ZANDU_SERVICE_SMS_OUTBOX", outboxPath_},
            {"PYTHONDONTWRITEBYTECODE", "1"},
        };
        // Paced, so that a package arrives in several progress steps (about a tenth of a second).
        // Debian's interpreter: the service is built on Debian's python3-waitress and
        // python3-werkzeug, which other interpreters on the PATH do not see.
        const std::vector<std::string> args = {"/usr/bin/python3",
                                               sourceRoot() + "/tools/service/service.py",
                                               "--port",
                                               "0",
                                               "--books",
                                               booksDir,
                                               "--db",
                                               ":memory:",
                                               "--download-rate",
                                               std::to_string(kDownloadBytesPerSecond)};
        if (!process_.start(args, env, logPath)) {
            why = "the service cannot be started";
            return false;
        }
        std::string line;
        const std::string prefix = "listening ";
        if (!process_.readLine(line, 60000) || line.compare(0, prefix.size(), prefix) != 0) {
            why = "the service did not announce its address (first line \"" + line +
                  "\"): " + readText(logPath);
            process_.stop();
            return false;
        }
        base_ = line.substr(prefix.size());
        return true;
    }

    void stop() { process_.stop(); }
    bool running() const { return process_.running(); }

    /// "http://127.0.0.1:PORT", no trailing "/".
    const std::string& base() const { return base_; }
    static std::string account() { return "13800000000"; }
    const std::string& password() const { return password_; }
    static std::string gatewayKey() { return "e2e-key"; }
    static std::string gatewaySign() { return "e2e-sign"; }
    /// The latest verification code the service sent to `phone` ("" when none).
    std::string lastCode(const std::string& phone) const {
        std::istringstream lines(readText(outboxPath_));
        std::string line, code;
        while (std::getline(lines, line)) {
            if (line.compare(0, phone.size() + 1, phone + " ") == 0)
                code = line.substr(phone.size() + 1);
        }
        return code;
    }
    /// The service's request log so far (method, path, status per line).
    std::string log() const { return readText(logPath_); }

private:
    ChildProcess process_;
    std::string base_;
    std::string password_;
    std::string logPath_;
    std::string outboxPath_;
};

}  // namespace e2e
