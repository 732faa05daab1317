/*
 * Pins down the server's settings file: its defaults, its 2916-byte layout, what counts as a
 * readable record, and what stays on disk when a save fails. The file tests share a fixture that
 * hands them one directory with no settings file in it. They either craft raw bytes and load them,
 * or save a record and inspect the bytes it left. The last test needs no file and covers when a
 * saved window position is kept or replaced.
 */
#include "server/settings_record.h"
#include "server/window_placement.h"
#include "tests/settings/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using qy::server::DefaultSettings;
using qy::server::LoadSettings;
using qy::server::SaveSettings;
using qy::server::SettingsRecord;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    // The directory is the same for all tests of the fixture and outlives them, so a file left by
    // an earlier test or run is removed here. Other names in it stay: a test that creates one has
    // to delete it itself.
    void SetUp() override {
        const char* runtime = std::getenv("QY_RUNTIME_DIR");
        dir_ = (runtime ? fs::path(runtime) : fs::temp_directory_path()) / "server-settings";
        fs::create_directories(dir_);
        file_ = dir_ / "QYServer.ini";
        fs::remove(file_);
    }
    void writeBytes(const std::vector<std::uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a test loads them. Opening also truncates, so a shorter content fully replaces a longer
        // one.
        std::ofstream(file_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<std::uint8_t> readBytes() {
        std::ifstream in(file_, std::ios::binary);
        // Stream buffer iterators take raw bytes; formatted reading would skip those that look
        // like white space.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir_;
    fs::path file_;
};

// The least that loads: full size and a little-endian marker of 1. Zero length bytes make the
// texts empty. Tests spoil one property of it at a time, so a refusal can be traced to that
// property.
std::vector<std::uint8_t> validRecordBytes() {
    std::vector<std::uint8_t> bytes(qy::server::kSettingsRecordSize, 0);
    bytes[0] = 1;
    return bytes;
}

} // namespace

TEST(SettingsDefaults, MatchTheDocumentedRecord) {
    const SettingsRecord r = DefaultSettings("/opt/qy/");
    EXPECT_EQ(r.marker, 1);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.portNumber, 0);
    EXPECT_EQ(r.reserved0, 0);
    EXPECT_EQ(r.reserved1, 1);
    EXPECT_EQ(r.activeLow, 0);
    EXPECT_EQ(r.track80, 0);
    for (std::size_t slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(r.folder(slot), "/opt/qy/") << slot;
        EXPECT_EQ(r.fileName(slot), "") << slot;
        EXPECT_FALSE(r.autoStartFlag(slot)) << slot;
    }
    EXPECT_EQ(r.folder(8), "") << "slot 8 is stored but has no default folder";
}

TEST_F(SettingsFile, NoValidRecordGivesNothing) {
    EXPECT_FALSE(LoadSettings(file_)) << "missing file";

    auto shortFile = validRecordBytes();
    shortFile.pop_back(); // 2915 bytes
    writeBytes(shortFile);
    EXPECT_FALSE(LoadSettings(file_)) << "one byte short";

    writeBytes({});
    EXPECT_FALSE(LoadSettings(file_)) << "empty file";

    for (std::uint8_t marker : {0, 2, 0xFF}) {
        auto unmarked = validRecordBytes();
        unmarked[0] = marker;
        writeBytes(unmarked);
        EXPECT_FALSE(LoadSettings(file_)) << "marker " << int(marker);
    }
    auto highByte = validRecordBytes();
    highByte[3] = 1; // marker 0x01000001: the whole 32-bit value counts
    writeBytes(highByte);
    EXPECT_FALSE(LoadSettings(file_));
}

TEST_F(SettingsFile, EveryFieldTravelsAtItsOffset) {
    SettingsRecord r = DefaultSettings("/opt/qy/");
    r.left = -3;
    // Four different bytes show the byte order: 0x04 has to land at offset 8 and 0x01 at offset
    // 11. The negative value above checks that the sign survives.
    r.top = 0x01020304;
    for (std::size_t slot = 0; slot < SettingsRecord::kSlots; ++slot) {
        // The slot number inside the texts makes a wrong stride visible, since a neighbour's text
        // would carry another digit.
        r.setFolder(slot, "/f" + std::to_string(slot) + "/");
        r.setFileName(slot, "prog" + std::to_string(slot));
        r.setAutoStartFlag(slot, slot % 2 == 1);
    }
    r.portNumber = 12;
    r.reserved2 = 7;
    r.activeLow = 1;
    r.track80 = 1;
    SaveSettings(file_, r);

    const auto bytes = readBytes();
    ASSERT_EQ(bytes.size(), 2916u);
    auto le32 = [&](std::size_t at) {
        std::int32_t v;
        // Copied rather than cast, so an offset needs no alignment. The value is read in the
        // host's byte order.
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    EXPECT_EQ(le32(0), 1);
    EXPECT_EQ(le32(4), -3);
    EXPECT_EQ(bytes[8], 0x04); // little-endian
    EXPECT_EQ(bytes[11], 0x01);
    for (std::size_t slot = 0; slot < 9; ++slot) {
        // A folder takes 256 bytes, one for the length and 255 for text. Slot 8 starts at 12 + 8 *
        // 256 = 2060 and ends at 2316, where the names begin. Nine names of 65 bytes then end at
        // 2901, where the auto-start flags begin.
        const std::size_t folderAt = 12 + slot * 256;
        EXPECT_EQ(bytes[folderAt], 4) << slot;
        EXPECT_EQ(bytes[folderAt + 2], 'f') << slot;
        EXPECT_EQ(bytes[folderAt + 3], '0' + slot) << slot;
        const std::size_t nameAt = 2316 + slot * 65;
        // "prog3" has length 5, and as its text starts one byte after the length, the digit sits
        // at offset 5.
        EXPECT_EQ(bytes[nameAt], 5) << slot;
        EXPECT_EQ(bytes[nameAt + 5], '0' + slot) << slot;
        EXPECT_EQ(bytes[2901 + slot], slot % 2) << slot;
    }
    EXPECT_EQ(bytes[2910], 12);
    // This byte and the next hold the defaults 0 and 1, which the test left alone.
    EXPECT_EQ(bytes[2911], 0);
    EXPECT_EQ(bytes[2912], 1);
    EXPECT_EQ(bytes[2913], 7);
    EXPECT_EQ(bytes[2914], 1);
    EXPECT_EQ(bytes[2915], 1);

    const auto back = LoadSettings(file_);
    ASSERT_TRUE(back);
    // Compares the whole object byte by byte, so a field added to the record is covered without a
    // new line here.
    EXPECT_EQ(std::memcmp(&*back, &r, sizeof r), 0);
    EXPECT_EQ(back->programPath(3), "/f3/prog3");
}

TEST_F(SettingsFile, LengthBytesAreBoundedByTheirFields) {
    auto bytes = validRecordBytes();
    bytes[2316] = 200; // slot 0 file name claims 200 of its 64 characters
    std::memset(bytes.data() + 2317, 'x', 64);
    bytes[2316 + 65] = 'y'; // slot 1's length byte, which a 200-byte read would run into
    // 255 is the largest number a length byte can hold and also the folder's capacity, so a
    // folder's length cannot claim too much.
    bytes[12] = 255;        // slot 0 folder at full capacity
    std::memset(bytes.data() + 13, 'd', 255);
    writeBytes(bytes);

    const auto r = LoadSettings(file_);
    ASSERT_TRUE(r);
    // An unbounded read would have the 'y' as its 65th character and fail this comparison.
    EXPECT_EQ(r->fileName(0), std::string(64, 'x'));
    EXPECT_EQ(r->fileNames[0][0], 64) << "the stored length byte is bounded too";
    EXPECT_EQ(r->folder(0).size(), 255u);
}

TEST_F(SettingsFile, TextsAreCutToTheirCapacity) {
    SettingsRecord r;
    r.setFileName(0, std::string(100, 'n'));
    r.setFolder(0, std::string(300, 'f'));
    EXPECT_EQ(r.fileName(0).size(), 64u);
    EXPECT_EQ(r.folder(0).size(), 255u);
    r.setFileName(0, "ab");
    // Byte 0 is the length and bytes 1 and 2 are "ab", so byte 3 is the first one past the text.
    // It held an 'n' from the longer name before, which the shorter one has to clear.
    EXPECT_EQ(r.fileNames[0][3], 0) << "bytes after the text carry nothing";
}

TEST_F(SettingsFile, LongerFileReadsItsFirstRecord) {
    auto bytes = validRecordBytes();
    bytes[2910] = 4;
    // Adds 84 bytes after the record; 0xEE would show up if the load took its data from the end of
    // the file.
    bytes.resize(3000, 0xEE);
    writeBytes(bytes);
    const auto r = LoadSettings(file_);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->portNumber, 4);
}

TEST_F(SettingsFile, UnreadableOrUnwritableFileIsAnError) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    SaveSettings(file_, DefaultSettings("/"));
    // The file still exists but cannot be opened. That has to throw, while a missing file gives an
    // empty result, so a caller can tell "no settings yet" from "settings out of reach".
    fs::permissions(file_, fs::perms::none);
    EXPECT_THROW(LoadSettings(file_), std::system_error);
    EXPECT_THROW(SaveSettings(file_, DefaultSettings("/")), std::system_error);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
}

// A save that fails part-way (a full disk) keeps the previous record whole, so the next start
// still finds the client table and port instead of falling back to the defaults.
TEST_F(SettingsFile, FailedSaveKeepsThePreviousRecord) {
    auto previous = DefaultSettings("/opt/qy/");
    previous.portNumber = 3;
    previous.setFileName(0, "Vistrel");
    SaveSettings(file_, previous);
    const auto before = readBytes();

    auto next = previous;
    next.portNumber = 7;
    {
        // 1024 bytes are fewer than the 2916 of a record, so the write breaks off part-way. The
        // inner scope ends the limit's life before the checks that follow.
        const FileSizeLimit fullDisk(1024);
        try {
            SaveSettings(file_, next);
            ADD_FAILURE() << "a failed save reported success";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code().value(), EFBIG);
            EXPECT_THAT(e.what(), ::testing::HasSubstr("Cannot write " + file_.string()));
        }
    }
    EXPECT_EQ(readBytes(), before);
    const auto kept = LoadSettings(file_);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->portNumber, 3);
    EXPECT_EQ(kept->fileName(0), "Vistrel");
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename());
    // Compares the full directory listing, so a leftover under whatever name fails the test. This
    // relies on the fixture's other tests leaving no extra files behind.
    EXPECT_EQ(names, std::vector<fs::path>{"QYServer.ini"}) << "no new copy left behind";
}

// A name with no room beside it for a new copy is still saved, written in place.
TEST_F(SettingsFile, SaveFallsBackToWritingInPlace) {
    // 255 bytes is the usual longest file name on Linux, so a longer name for a copy beside it
    // cannot be created.
    const auto longName = dir_ / std::string(255, 's');
    auto record = DefaultSettings("/opt/qy/");
    record.portNumber = 5;
    SaveSettings(longName, record);
    const auto back = LoadSettings(longName);
    // Removed before the assertion, which would leave the test on failure and keep the file in the
    // shared directory.
    fs::remove(longName);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->portNumber, 5);
}

// The cases put the limit 100 pixels before the right and bottom edges: 1920 - 100 = 1820, so x =
// 1819 is kept and 1820 gives the fallback (100, 100); for y the limit is 980. Negative positions
// such as -50 are kept. Adding 100 to 2147483600 would overflow an int, so the two last cases
// guard the arithmetic.
TEST(MainWindowPlacement, SavedPositionOnlyWhenItsCornerIsOnTheDesktop) {
    using qy::server::PlaceMainWindow;
    struct Case {
        QPoint saved;
        QPoint expected;
    };
    const QSize desktop(1920, 1080);
    for (const Case& c : {
             Case{{10, 10}, {10, 10}},
             Case{{1900, 10}, {100, 100}},
             Case{{1819, 979}, {1819, 979}},
             Case{{1820, 10}, {100, 100}},
             Case{{10, 980}, {100, 100}},
             Case{{-50, -50}, {-50, -50}},
             // A position read from the file near the largest number is far off the desktop.
             Case{{2147483600, 10}, {100, 100}},
             Case{{10, 2147483647}, {100, 100}},
         })
        EXPECT_EQ(PlaceMainWindow(c.saved, desktop), c.expected)
            << c.saved.x() << "," << c.saved.y();
}
