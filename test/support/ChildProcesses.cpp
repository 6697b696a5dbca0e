#include "ChildProcesses.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <exception>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

int positiveFromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    if (!value)
        return fallback;
    const int n = std::atoi(value);
    return n > 0 ? n : fallback;
}

} // namespace

pid_t startChild(const std::function<int()>& work) {
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // The child is a copy of the test process: an exception must end it here, with a
    // failing exit code the parent checks, never reach the test framework's copy, which
    // would go on to run the remaining tests a second time.
    int code = 125;
    try {
        code = work();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child process %d: %s\n", static_cast<int>(::getpid()), e.what());
    } catch (...) {
        std::fprintf(stderr, "child process %d: an exception of unknown type\n",
                     static_cast<int>(::getpid()));
    }
    std::fflush(stderr);
    ::_exit(code);
}

int waitForChild(pid_t pid) {
    int status = 0;
    pid_t done = -1;
    do {
        done = ::waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

pid_t startChildInOwnGroup(const std::function<int()>& work) {
    const pid_t pid = startChild([&] {
        ::setpgid(0, 0);
        return work();
    });
    // Set on both sides, so that the group exists whichever runs first.
    if (pid > 0)
        ::setpgid(pid, pid);
    return pid;
}

namespace {

// True when a process of `group` is running (not a zombie).
bool groupHasLiveMember(pid_t group) {
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool live = false;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (command) state ppid pgrp ...; the command may hold spaces and brackets.
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long ppid = 0, pgrp = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &pgrp) == 3 &&
            pgrp == group && state != 'Z' && state != 'X') {
            live = true;
            break;
        }
    }
    ::closedir(proc);
    return live;
}

} // namespace

bool waitForGroupToEnd(pid_t group, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (groupHasLiveMember(group)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool runInChildren(int count, const std::function<int(int)>& work) {
    int start[2];
    if (::pipe(start) != 0)
        return false;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = startChild([&, i] {
            ::close(start[1]);
            char go = 0;
            // Every child waits here until all have been forked.
            if (::read(start[0], &go, 1) != 1)
                return 120;
            ::close(start[0]);
            return work(i);
        });
        if (pid > 0)
            children.push_back(pid);
    }
    ::close(start[0]);
    for (std::size_t i = 0; i < children.size(); ++i)
        (void)!::write(start[1], "g", 1);
    ::close(start[1]);
    bool ok = children.size() == static_cast<std::size_t>(count);
    for (const pid_t pid : children)
        ok = waitForChild(pid) == 0 && ok;
    return ok;
}

int stressIterations(int ciDefault) {
    return positiveFromEnvironment("SUITE_STRESS_ITERATIONS", ciDefault);
}

int stressKills(int ciDefault) {
    return positiveFromEnvironment("SUITE_STRESS_KILLS", ciDefault);
}

} // namespace testsupport
