#pragma once
// Test support on the library's exports only: a fixture that starts every test from an
// all-zero block (loaded as a model file) and reads the block back as its file image.
#include "model/QYNModelU.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace qy::model::test {

inline constexpr std::size_t BlockSize = 16316;

// A length-prefixed file name or text.
inline std::vector<uint8_t> lengthPrefixed(const std::string& text) {
    std::vector<uint8_t> s{static_cast<uint8_t>(text.size())};
    s.insert(s.end(), text.begin(), text.end());
    return s;
}

inline std::string fromLengthPrefixed(const uint8_t* s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::path(::testing::TempDir()) / ("qy-model-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        loadImage(std::vector<uint8_t>(BlockSize, 0));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path file(const std::string& name) const { return dir_ / name; }

    bool load(const std::filesystem::path& path) {
        return loadmodel(lengthPrefixed(path.string()).data());
    }
    void save(const std::filesystem::path& path) {
        savemodel(lengthPrefixed(path.string()).data());
    }

    void loadImage(const std::vector<uint8_t>& image) {
        writeFile(file("image.mdl"), image);
        ASSERT_TRUE(load(file("image.mdl")));
    }
    // The whole block as the model file holds it.
    std::vector<uint8_t> image() {
        save(file("saved.mdl"));
        return readFile(file("saved.mdl"));
    }
    // Drains every pending change event, in order.
    static std::vector<int> drainEvents(int calls = 64) {
        std::vector<int> events;
        for (int i = 0; i < calls; ++i) {
            if (const uint8_t e = getQY_LastChange())
                events.push_back(e);
        }
        return events;
    }

private:
    std::filesystem::path dir_;
};

// Offsets of a machine record and of the system area in the block.
inline std::size_t mcnOffset(int m, std::size_t field) {
    return (m + 1) * 236 + field;
}

} // namespace qy::model::test
