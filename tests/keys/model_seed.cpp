// A test tool: writes a machine's record-tracks layout and arming into the shared model of a
// running system, so that the master display's track-arm strip has tracks to show.
// Usage: keys_model_seed <machine> <record-tracks byte> <arming byte 0> [<arming byte 1> ...]
// (numbers in hexadecimal).
#include "model/QYNModelU.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: keys_model_seed <machine> <tracks> <arming...>\n");
        return 2;
    }
    const auto machine = static_cast<std::int8_t>(std::strtol(argv[1], nullptr, 16));
    std::vector<std::uint8_t> arming(15);
    for (int i = 3; i < argc && i - 3 < 15; ++i)
        arming[std::size_t(i - 3)] = static_cast<std::uint8_t>(std::strtol(argv[i], nullptr, 16));
    const std::uint8_t* p = arming.data();
    setQY_McnTrackArmingP(machine, &p, 0, 0, 15);
    setQY_McnRecordTracks(machine, static_cast<std::uint8_t>(std::strtol(argv[2], nullptr, 16)));
    return 0;
}
