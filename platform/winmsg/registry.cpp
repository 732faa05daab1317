// The message layer's files in the runtime folder: process sockets, class links and the removal of
// those that dead processes left.
#include "platform/winmsg/registry.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <unistd.h>

namespace qy::winmsg {

namespace {

// Keeps the runtime folder's sockets and class links, using file names and link targets as the
// only storage. Registering writes a window handle as a link's target, and lookup parses it back.
// Cleanup takes a process id from a socket's name or a link's handle and deletes the entry once
// that process is gone.
constexpr std::string_view kSocketPrefix = "winmsg-";
constexpr std::string_view kClassPrefix = "class-";

std::string classLinkPath(const std::string& dir, std::string_view name) {
    return dir + "/" + std::string(kClassPrefix) + std::string(name);
}

template <typename T> std::optional<T> parseNumber(std::string_view text) {
    T value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops quietly at the first character that does not fit, so comparing ptr with end
    // is what refuses "12x".
    if (ec != std::errc{} || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

std::optional<HWND> readLink(const std::string& path) {
    char target[32];
    const ssize_t n = readlink(path.c_str(), target, sizeof(target));
    // readlink adds no terminating zero and cuts long targets silently. A result filling all 32
    // bytes may be cut, so it counts as unreadable.
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof(target)))
        return std::nullopt;
    return parseNumber<HWND>(std::string_view(target, static_cast<std::size_t>(n)));
}

} // namespace

std::string socketPath(const std::string& dir, pid_t pid) {
    return dir + "/" + std::string(kSocketPrefix) + std::to_string(pid);
}

bool isValidClassName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

bool processIsAlive(pid_t pid) {
    // Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but
    // may not be signalled. Zero and negative pids would address process groups.
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

bool registerClass(const std::string& dir, std::string_view name, HWND hwnd) {
    if (!isValidClassName(name))
        return false;
    const std::string link = classLinkPath(dir, name);
    // The dot cannot occur in a valid class name, so this temporary name never equals another
    // class's link.
    const std::string temp = link + "." + std::to_string(getpid());
    // A leftover under the same name would make symlink fail with EEXIST.
    unlink(temp.c_str());
    if (symlink(std::to_string(hwnd).c_str(), temp.c_str()) != 0)
        return false;
    if (std::rename(temp.c_str(), link.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

void unregisterClass(const std::string& dir, std::string_view name, HWND hwnd) {
    if (!isValidClassName(name))
        return;
    const std::string link = classLinkPath(dir, name);
    // A missing or unreadable link gives an empty optional, which equals no handle, so nothing is
    // removed.
    if (readLink(link) == hwnd)
        unlink(link.c_str());
}

std::optional<HWND> lookupClass(const std::string& dir, std::string_view name) {
    if (!isValidClassName(name))
        return std::nullopt;
    return readLink(classLinkPath(dir, name));
}

void removeStaleEntries(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* entry = readdir(d)) {
        const std::string_view name = entry->d_name;
        const std::string path = dir + "/" + std::string(name);
        if (name.starts_with(kSocketPrefix)) {
            const auto pid = parseNumber<pid_t>(name.substr(kSocketPrefix.size()));
            if (pid && !processIsAlive(*pid))
                unlink(path.c_str());
        } else if (name.starts_with(kClassPrefix)) {
            // Temporary links share this prefix, so abandoned ones are judged by their handle too.
            const auto hwnd = readLink(path);
            if (hwnd && !processIsAlive(handleProcess(*hwnd)))
                unlink(path.c_str());
        }
    }
    closedir(d);
}

} // namespace qy::winmsg
