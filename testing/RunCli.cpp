#include "testing/RunCli.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nolvar::test {

const char* cliPath() { return NOLVAR_CLI_PATH; }

CliCommandLine cliCommandLine(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    CliCommandLine line;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "NOLVAR_CLI_FAULT=", 17) != 0) line.environment.emplace_back(*e);
    line.environment.insert(line.environment.end(), env.begin(), env.end());
    line.arguments.push_back(cliPath());
    line.arguments.insert(line.arguments.end(), args.begin(), args.end());
    for (auto& a : line.arguments) line.argv.push_back(a.data());
    line.argv.push_back(nullptr);
    for (auto& e : line.environment) line.envp.push_back(e.data());
    line.envp.push_back(nullptr);
    return line;
}

RunResult runCli(const std::vector<std::string>& args, const std::vector<std::string>& env,
                 const std::string& cwd)
{
    CliCommandLine line = cliCommandLine(args, env);
    std::vector<char*>& argv = line.argv;
    std::vector<char*>& envp = line.envp;

    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);

    RunResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

ExpectedRun refusedRun(std::vector<std::string> args, std::string err)
{
    return ExpectedRun{std::move(args), "", std::move(err), 1};
}

void expectRuns(const std::vector<ExpectedRun>& cases, const std::string& cwd, const std::vector<std::string>& env)
{
    for (const ExpectedRun& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const RunResult r = runCli(c.args, env, cwd);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.code, c.code);
    }
}

} // namespace nolvar::test
