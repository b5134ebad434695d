// velmora-cli ended by SIGTERM or SIGINT, as a shell's kill or Ctrl+C ends it: what it wrote
// before reaches its output, and the runs grade and test started end with it.

#include <gtest/gtest.h>

#include <dirent.h>

#include <thread>

#include "cli_TestRun.h"

using namespace clitest;

namespace {

// Starts velmora-cli with stdout into `out` and returns its process id.
pid_t Start(const std::vector<std::string> &args, const std::string &out) {
    std::vector<std::string> argv{VELMORA_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> cargv;
    for (std::string &a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fout = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(fout, 1);
        dup2(null, 2);
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    return pid;
}

// The processes whose parent is `pid`.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::vector<pid_t> children;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto &task : fs::directory_iterator(tasks, ec)) {
        std::istringstream in(ReadFile(task.path() / "children"));
        for (pid_t child; in >> child;)
            children.push_back(child);
    }
    return children;
}

bool Alive(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // A zombie has ended; only its parent has not asked yet.
    return !stat.empty() && stat.find(") Z ") == std::string::npos;
}

template <typename F> bool WaitFor(F condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

TEST(Signals, WhatARunWroteBeforeSigtermOrSigintReachesItsOutput) {
    TScratch scratch;
    const std::string file = scratch.File(
        "loop.vlm", "začátek\n  napiš('before the loop');\n  dokud true opakuj\n    a := 1;\nkonec\n");
    for (int signal : {SIGTERM, SIGINT}) {
        const std::string out = (scratch.Dir() / "out.txt").string();
        const pid_t pid = Start({"run", file}, out);
        // The line is in the run's buffer long before this; a file is no terminal, so nothing
        // has flushed it yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        EXPECT_EQ("", ReadFile(out));
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ("before the loop\n", ReadFile(out)) << signal;
    }
}

TEST(Signals, TheRunsOfGradeAndTestEndWithIt) {
    TScratch scratch;
    fs::create_directories(scratch.Dir() / "class");
    WriteFile(scratch.Dir() / "class" / "sleeps.vlm", "začátek\n  čekej(100000);\nkonec\n");
    WriteFile(scratch.Dir() / "class" / "loops.vlm", "začátek\n  dokud true opakuj\n    a := 1;\nkonec\n");
    const std::string cases = scratch.File("c.tests", "time limit: 100\n=== a\n--- expected\n1\n").string();
    const std::vector<std::vector<std::string>> commands = {
        {"grade", "--jobs", "2", cases, (scratch.Dir() / "class").string()},
        {"test", "--tests", cases, (scratch.Dir() / "class" / "sleeps.vlm").string()}};
    for (const auto &args : commands) {
        for (int signal : {SIGTERM, SIGINT}) {
            const pid_t pid = Start(args, (scratch.Dir() / "out.txt").string());
            const size_t runs = args[0] == "grade" ? 2 : 1;
            std::vector<pid_t> children;
            // The checks come and go; wait until the runs themselves are under way.
            ASSERT_TRUE(WaitFor(
                [&] {
                    children = ChildrenOf(pid);
                    return children.size() == runs &&
                           ReadFile("/proc/" + std::to_string(children[0]) + "/cmdline").find("run") !=
                               std::string::npos;
                },
                10))
                << args[0];
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            children = ChildrenOf(pid);
            kill(pid, signal);
            ASSERT_EQ(pid, waitpid(pid, nullptr, 0));
            for (pid_t child : children)
                EXPECT_TRUE(WaitFor([&] { return !Alive(child); }, 5)) << args[0] << " left " << child;
        }
    }
}

} // namespace
