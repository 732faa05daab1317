// Takes the single-instance lock named by its argument and says "held" or "busy" on standard
// output. A holder keeps the lock until its standard input closes or it is killed.
#include "platform/single_instance.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    qy::platform::SingleInstanceLock lock(argv[1]);
    if (!lock.held()) {
        std::puts("busy");
        return 3;
    }
    std::puts("held");
    std::fflush(stdout);
    char c = 0;
    while (read(STDIN_FILENO, &c, 1) > 0) {
    }
    return 0;
}
