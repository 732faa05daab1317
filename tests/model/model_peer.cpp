// A second process on the shared model block for the sharing tests. The library attaches when
// this program loads; the commands on the command line then run in order:
//   set-tally M V   setQY_McnTally(M, V)
//   tally M         prints getQY_McnTally(M)
//   save PATH       savemodel(PATH)
//   start PATH      prints startmodel(PATH): 1 when the file's values were taken, else 0
//   hold            prints "holding" and stays attached until standard input closes
// Every printed value ends with a newline.
#include "model/QYNModelU.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string command = argv[i];
        auto number = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
        if (command == "set-tally") {
            const int m = number();
            const int v = number();
            setQY_McnTally(static_cast<int8_t>(m), static_cast<uint8_t>(v));
        } else if (command == "tally") {
            std::printf("%d\n", getQY_McnTally(static_cast<int8_t>(number())));
        } else if ((command == "save" || command == "start") && i + 1 < argc) {
            const std::string path = argv[++i];
            std::string name(1, static_cast<char>(path.size()));
            name += path;
            const auto* file = reinterpret_cast<const uint8_t*>(name.data());
            if (command == "save")
                savemodel(file);
            else
                std::printf("%d\n", startmodel(file) ? 1 : 0);
        } else if (command == "hold") {
            std::printf("holding\n");
            std::fflush(stdout);
            char c;
            while (read(STDIN_FILENO, &c, 1) > 0) {
            }
        } else {
            std::fprintf(stderr, "unknown command %s\n", command.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
