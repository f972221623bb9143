// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <stdexcept>
#include <utility>

// The process environment the child inherits from; environmentFor walks it up to its terminating
// null entry.
extern char** environ;

namespace
{
// Builds the null-terminated array of char pointers that posix_spawn wants for argv and envp. The
// pointers point into the strings' own buffers, so they stay valid only while those strings live
// unchanged.
std::vector<char*> pointersTo (std::vector<std::string>& strings)
{
    std::vector<char*> pointers;

    for (auto& text : strings)
        pointers.push_back (text.data());

    pointers.push_back (nullptr);
    return pointers;
}
} // namespace

HostProcess::HostProcess (const juce::File& homeFolder, std::string executableToRun)
    : home (homeFolder), executable (std::move (executableToRun))
{
}

std::vector<std::string> HostProcess::environmentFor (const Environment& changes) const
{
    auto allChanges = changes;
    // emplace leaves an existing key alone, so a HOME given in changes wins over the test's
    // folder.
    allChanges.emplace ("HOME", home.getFullPathName().toStdString());

    std::vector<std::string> variables;

    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string entry (*variable);

        // An inherited variable is dropped when its name, the text before '=', is named in
        // changes. A name mapped to no value is dropped here and never added back below, which
        // removes it. For example, {DISPLAY: ":1", LANG: none} drops both inherited entries and
        // appends DISPLAY=:1 and HOME.
        if (allChanges.count (entry.substr (0, entry.find ('='))) == 0)
            variables.push_back (entry);
    }

    for (const auto& [name, value] : allChanges)
        if (value.has_value())
            variables.push_back (name + "=" + *value);

    return variables;
}

HostProcess::Result HostProcess::run (const std::vector<std::string>& arguments, const Environment& changes) const
{
    // The child writes into files rather than pipes, so that neither side can block on the other.
    const auto outFile = home.getNonexistentChildFile ("host-stdout", ".txt", false);
    const auto errFile = home.getNonexistentChildFile ("host-stderr", ".txt", false);

    // With a launcher, argv[0] is the launcher's program, and it runs the executable given after
    // it.
    auto argv = launcher;
    argv.push_back (executable);
    argv.insert (argv.end(), arguments.begin(), arguments.end());
    auto environment = environmentFor (changes);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child reads end-of-file instead of waiting on the terminal.
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    pid_t child = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path. The temporary arrays live until
    // the end of this full expression, so they outlast the call.
    const int spawnError = posix_spawn (&child, argv[0].c_str(), &actions, nullptr,
                                        pointersTo (argv).data(), pointersTo (environment).data());
    posix_spawn_file_actions_destroy (&actions);

    // posix_spawn returns its error number rather than setting errno.
    if (spawnError != 0)
        throw std::runtime_error ("cannot start " + argv[0] + ": " + std::strerror (spawnError));

    int status = 0;
    // A wait interrupted by a signal is retried until the child's status is collected.
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {}

    Result result;
    // A child killed by a signal reports 128 plus the signal number, as shells do; SIGKILL (9)
    // gives 137.
    result.exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    // The output is read only after the child has exited, so both files are complete; they are
    // then deleted.
    result.out = readAll (outFile);
    result.err = readAll (errFile);

    outFile.deleteFile();
    errFile.deleteFile();
    return result;
}

std::string HostProcess::readAll (const juce::File& file)
{
    return file.loadFileAsString().toStdString();
}
