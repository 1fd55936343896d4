#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

/// A program run by a test: its stdout comes through a pipe, its stderr goes to a file. The
/// process is stopped (SIGTERM, then SIGKILL) when the object goes, and the kernel kills it when
/// the test program dies first, so a crashed test never leaves a service behind.
///
/// Threads: the thread that started the process owns it (the kernel's parent-death signal
/// follows that thread); start it from the main thread.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { stop(); }

    /// Runs `args` (args[0] searched in PATH) with the test's environment plus `env` (which
    /// replaces variables of the same name). False when it could not be started.
    bool start(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
               const std::string& stderrPath) {
        if (pid_ > 0 || args.empty())
            return false;
        std::map<std::string, std::string> merged;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const size_t equals = text.find('=');
            if (equals != std::string::npos)
                merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
        for (const auto& entry : env)
            merged[entry.first] = entry.second;
        std::vector<std::string> envTexts;
        for (const auto& entry : merged)
            envTexts.push_back(entry.first + "=" + entry.second);
        // Everything the child needs is made before fork: after it only exec-safe calls run.
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& text : envTexts)
            envp.push_back(const_cast<char*>(text.c_str()));
        envp.push_back(nullptr);

        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return false;
        const int err = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (err < 0) {
            ::close(out[0]);
            ::close(out[1]);
            return false;
        }
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127);
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            ::execvpe(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err);
        if (pid < 0) {
            ::close(out[0]);
            return false;
        }
        pid_ = pid;
        stdout_ = out[0];
        return true;
    }

    /// One line of the program's stdout (without the newline) within `timeoutMs`; false on a
    /// time-out or when its stdout ended.
    bool readLine(std::string& line, int timeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const size_t newline = buffered_.find('\n');
            if (newline != std::string::npos) {
                line = buffered_.substr(0, newline);
                buffered_.erase(0, newline + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (stdout_ < 0 || left.count() <= 0)
                return false;
            pollfd ready = {stdout_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char chunk[512];
            const ssize_t got = ::read(stdout_, chunk, sizeof chunk);
            if (got <= 0) {
                ::close(stdout_);
                stdout_ = -1;
                continue;
            }
            buffered_.append(chunk, static_cast<size_t>(got));
        }
    }

    /// Waits up to `timeoutMs` for the program to end; its exit status, or -1 (still running,
    /// or ended by a signal).
    int wait(int timeoutMs) {
        if (pid_ <= 0)
            return exitCode_;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_ || done < 0) {
                exitCode_ = done == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                pid_ = -1;
                closeOutput();
                return exitCode_;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    /// Asks the program to stop, and kills it when it has not within a few seconds.
    void stop() {
        if (pid_ <= 0) {
            closeOutput();
            return;
        }
        ::kill(pid_, SIGTERM);
        if (wait(3000) == -1 && pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait(3000);
        }
        closeOutput();
    }

    bool running() const { return pid_ > 0; }

private:
    void closeOutput() {
        if (stdout_ >= 0)
            ::close(stdout_);
        stdout_ = -1;
    }

    pid_t pid_ = -1;
    int stdout_ = -1;
    int exitCode_ = -1;
    std::string buffered_;
};

}  // namespace e2e
