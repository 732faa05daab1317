// serverport <settings file> <port>: sets the port number ("COMn", 1..255) in QYServer's
// settings file. An existing valid record keeps everything else; a missing one is replaced by
// the server's defaults for the file's folder, and so is a file that holds no settings record,
// after it has been kept beside it as "<name>.bad".

#include "server/settings_record.h"
#include "server/unreadable_file.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: serverport <settings file> <port 1..255>\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const long port = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || port < 1 || port > 255) {
        std::fprintf(stderr, "serverport: not a port number 1..255: %s\n", argv[2]);
        return 2;
    }
    try {
        using namespace qy::server;
        const std::filesystem::path file = std::filesystem::absolute(argv[1]);
        auto contents = ReadSettingsFile(file);
        if (contents.state == SettingsFileState::Unreadable)
            std::fprintf(stderr, "serverport: %s\n",
                         KeepUnreadableFile("settings file", file, kNoSettingsRecord).c_str());
        if (contents.state != SettingsFileState::Valid)
            contents.record = DefaultSettings(file.parent_path().string() + "/");
        contents.record.portNumber = static_cast<std::uint8_t>(port);
        SaveSettings(file, contents.record);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "serverport: %s\n", e.what());
        return 1;
    }
    return 0;
}
