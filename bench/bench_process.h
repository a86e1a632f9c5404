#pragma once
// Starting the programs a benchmark measures against (nginx, curl, zstd, mrv itself).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline bool Exists(const std::filesystem::path& p) {
    return access(p.c_str(), X_OK) == 0;
}

// Starts `args` with its standard output and error going to `out` (or /dev/null); -1 when it cannot start.
inline pid_t Spawn(std::vector<std::string> args, const std::string& out = "/dev/null") {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

// Runs `args` to its end: its exit code, -1 when it could not start or did not exit.
inline int Run(std::vector<std::string> args, const std::string& out = "/dev/null") {
    pid_t pid = Spawn(std::move(args), out);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace bench
