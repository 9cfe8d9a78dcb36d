// Running the real binary from a test: a shell command line, its output and its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tdm::testing {

struct Output {
    std::string text;
    int status = -1;  // the exit status; -1 when it did not exit (a signal)
};

// Runs `command` through the shell and reads its standard output to the end.
inline Output runShell(const std::string& command) {
    Output out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, n);
    int status = pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

}  // namespace tdm::testing
