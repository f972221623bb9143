// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesystem/LinkedFile.h"

#include "filesystem/FileSystemName.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
std::string folderOf (const std::string& path) { return path.substr (0, path.find_last_of ('/')); }

std::string nameOf (const std::string& path) { return path.substr (path.find_last_of ('/') + 1); }

// The target of the link at path, as bytes, or nothing when path is no link.
std::optional<std::string> readLink (const std::string& path)
{
    struct stat status = {};

    if (::lstat (path.c_str(), &status) != 0 || ! S_ISLNK (status.st_mode))
        return std::nullopt;

    std::string target (PATH_MAX, '\0');
    const auto length = ::readlink (path.c_str(), target.data(), target.size());

    if (length <= 0 || (size_t) length >= target.size())
        return std::nullopt;

    target.resize ((size_t) length);
    return target;
}

bool sameFolder (const std::string& first, const std::string& second)
{
    struct stat a = {}, b = {};
    return ::stat (first.c_str(), &a) == 0 && ::stat (second.c_str(), &b) == 0 && a.st_dev == b.st_dev
           && a.st_ino == b.st_ino;
}

// A path string collapses "folder/.." by its text, where the system goes up from wherever a linked
// folder really lies. When the two part ways, the folder is named by its real path instead.
std::optional<juce::File> fileNamedBy (const std::string& path)
{
    const auto text = FileSystemName::toString (path);

    if (! text)
        return std::nullopt;

    const juce::File file (*text);
    const auto folder = folderOf (path);

    if (path.find ("/..") == std::string::npos
        || sameFolder (folder, file.getParentDirectory().getFullPathName().toStdString()))
        return file;

    const std::unique_ptr<char, decltype (&std::free)> realFolder (::realpath (folder.c_str(), nullptr), &std::free);

    if (realFolder == nullptr)
        return std::nullopt; // the folder the links lead into is gone; its text may name another one

    const auto real = FileSystemName::toString (std::string (realFolder.get()) + "/" + nameOf (path));
    return real ? std::optional<juce::File> (juce::File (*real)) : std::nullopt;
}
} // namespace

bool LinkedFile::isLink (const juce::File& file)
{
    struct stat status = {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISLNK (status.st_mode);
}

std::optional<juce::File> LinkedFile::endOfLinks (const juce::File& file)
{
    auto path = file.getFullPathName().toStdString();

    for (int hops = 0; hops < maxHops; ++hops)
    {
        const auto target = readLink (path);

        if (! target)
            break;

        if (! FileSystemName::isWellFormedUtf8 (target->data(), target->size()))
            return std::nullopt;

        path = target->front() == '/' ? *target : folderOf (path) + "/" + *target;
    }

    return fileNamedBy (path);
}
