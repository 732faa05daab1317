#pragma once
// The setup windows' tests: the shared model of the test program, a recording server window in
// place of QYServer, and a folder for the description and configuration files.
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"
#include "tests/qynserver/recording_server.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class SetupFixture : public recording::RecordingServer {
protected:
    void SetUp() override {
        RecordingServer::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("qy-setup-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // A clean unit block and interface block of machine 2, named "VTR" without alias.
        std::array<std::uint8_t, 128> zero{};
        const std::uint8_t* z = zero.data();
        setQY_UnitData(&z, 0, 0, 128);
        setQY_McnIFaceData(2, &z, 0, 0, 128);
        const std::uint8_t name[] = {3, 'V', 'T', 'R'};
        setQY_McnIDName(2, name);
        setQY_McnAlias(2, "");
        setQY_UnitDataSize(64);
        setQY_IFaceDataSize(32);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        RecordingServer::TearDown();
    }

    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    static std::uint8_t unitByte(std::uint8_t index) {
        std::uint8_t v = 0;
        std::uint8_t* p = &v;
        getQY_UnitData(&p, index, 0, 1);
        return v;
    }
    static std::uint8_t ifaceByte(std::int8_t m, std::uint8_t index) {
        std::uint8_t v = 0;
        std::uint8_t* p = &v;
        getQY_McnIFaceData(m, &p, index, 0, 1);
        return v;
    }
    static void setUnitByte(std::uint8_t index, std::uint8_t value) {
        const std::uint8_t* p = &value;
        setQY_UnitData(&p, 0, index, 1);
    }
    static std::uint32_t word(std::uint8_t c, std::uint8_t m, std::uint8_t p, std::uint8_t f) {
        return BuildCardinal(c, m, p, f);
    }

    std::filesystem::path dir;
};
