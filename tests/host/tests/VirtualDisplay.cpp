// SPDX-License-Identifier: GPL-3.0-or-later
#include "VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace
{
constexpr int startTimeoutMilliseconds = 20000;

// Reads what the server writes to the display-number pipe until the newline that ends it.
std::string readDisplayNumber (int descriptor)
{
    std::string number;
    pollfd waiting { descriptor, POLLIN, 0 };

    while (number.empty() || number.back() != '\n')
    {
        if (poll (&waiting, 1, startTimeoutMilliseconds) <= 0)
            return {};

        char chunk[16];
        const auto count = ::read (descriptor, chunk, sizeof (chunk));

        if (count <= 0)
            return {};

        number.append (chunk, (size_t) count);
    }

    number.pop_back();
    return number;
}
} // namespace

VirtualDisplay::VirtualDisplay()
{
    int pipeEnds[2];

    if (::pipe (pipeEnds) != 0)
        throw std::runtime_error ("cannot create a pipe for Xvfb");

    // The server writes its display number to descriptor 3 once it accepts connections.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], 3);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // Without -noreset the server resets whenever a session's host process exits, and drops the
    // next one's connection if it comes during the reset.
    std::vector<std::string> arguments { "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset" };
    std::vector<char*> argv;

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    const int spawnError = posix_spawnp (&server, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeEnds[1]);

    if (spawnError != 0)
    {
        ::close (pipeEnds[0]);
        throw std::runtime_error (std::string ("cannot start Xvfb: ") + std::strerror (spawnError));
    }

    const auto number = readDisplayNumber (pipeEnds[0]);
    ::close (pipeEnds[0]);

    if (number.empty())
    {
        stop();
        throw std::runtime_error ("Xvfb did not come up");
    }

    displayName = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    stop();
}

void VirtualDisplay::stop()
{
    if (server <= 0)
        return;

    ::kill (server, SIGTERM);

    int status = 0;
    while (waitpid (server, &status, 0) < 0 && errno == EINTR)
    {}

    server = -1;
}
