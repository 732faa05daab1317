/*
 * Checks how COM numbers map to serial devices, using a private folder of links named by
 * QY_COM_DIR. The fixture empties that folder and sets the variable before ensureComDir runs, then
 * removes both after each test. The ttyS number test needs no folder.
 */
#include "platform/portmap.h"
#include "platform/qt/qt_serial_port.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qy::platform;

struct PortMap : ::testing::Test {
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("qy-portmap-" + std::to_string(getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        setenv("QY_COM_DIR", dir.c_str(), 1);
        ensureComDir();
    }
    void TearDown() override {
        unsetenv("QY_COM_DIR");
        fs::remove_all(dir);
    }
    void link(const char* name, const char* target) { fs::create_symlink(target, dir / name); }
};

TEST_F(PortMap, LinkNamesTheDeviceElseTtyS) {
    link("COM12", "/dev/null");
    EXPECT_EQ(portDevice(12), (dir / "COM12").string());
    // Without a link, COM n falls back to ttyS n-1, so 3 gives ttyS2; numbers below 1 give an
    // empty name.
    EXPECT_EQ(portDevice(3), "/dev/ttyS2");
    EXPECT_EQ(portDevice(0), "");
    EXPECT_EQ(portDevice(-1), "");
}

TEST_F(PortMap, ListsOnlyWellNamedLinks) {
    link("COM12", "/dev/null");
    link("COM2", "/dev/null");
    link("COM0", "/dev/null");
    link("COMx", "/dev/null");
    link("com3", "/dev/null");
    std::ofstream(dir / "COM4") << "not a link";
    // Sorted by number: as text, COM12 would come before COM2.
    EXPECT_EQ(linkedPorts(), (std::vector<int>{2, 12}));
    const auto names = listSerialPorts();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "COM12"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "COM0"), names.end());
}

TEST(PortMapDevices, TtySNumbers) {
    EXPECT_EQ(comNumberOfDevice("/dev/ttyS0"), 1);
    EXPECT_EQ(comNumberOfDevice("/dev/ttyS15"), 16);
    EXPECT_EQ(comNumberOfDevice("/dev/ttyUSB0"), std::nullopt);
    EXPECT_EQ(comNumberOfDevice("/dev/ttyS"), std::nullopt);
    EXPECT_EQ(comNumberOfDevice("/dev/ttyS1a"), std::nullopt);
}
