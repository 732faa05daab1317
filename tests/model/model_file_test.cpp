// The model file: the block's layout as the file shows it, saving, and loading missing, short,
// long, unreadable and valid files.
#include "model_test_support.h"
#include "tests/settings/temp_dir.h"

#include <algorithm>
#include <array>
#include <functional>
#include <sys/stat.h>

namespace qy::model::test {
namespace {

// Puts known bytes into the block through a model file, lets an export, a load or a save act on
// it, and judges the result by file contents and the reported error. The layout test walks a table
// of these rows, each naming a write and the bytes it must leave; the other tests fill the whole
// block with patterns, so a single changed byte shows. A successful save clears the error code,
// and image() itself saves, so the refusal tests read getQY_ModelFileError before they compare the
// block.
struct LayoutCase {
    const char* name;
    // Runs inside the loop, after the whole table is built, so anything captured by reference must
    // still exist then.
    std::function<void()> write;
    // Counted from the start of the block: field 8 of machine 1 is at (1 + 1) * 236 + 8 = 480.
    std::size_t offset;
    // Zeros in the expected run are compared too, which shows that a write left those neighbouring
    // bytes alone.
    std::vector<uint8_t> bytes;
};

// Distinct non-zero bytes, so a result tells which source index was copied: the IFaceData row
// reads from index 1 and expects 0x22, 0x33.
const std::array<uint8_t, 16> Source = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                        0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF1, 0xF2};
// The exports take the address of a pointer, so the pointer needs a named object; at namespace
// scope the lambdas use it without a capture.
const uint8_t* const SourcePtr = Source.data();

// Fields written through the exports land at their offsets in the file image.
TEST_F(ModelTest, FieldsLandAtTheirOffsetsInTheModelFile) {
    const auto name = lengthPrefixed("VTR1");
    // Multi-byte values are stored low byte first: 0x01020304 becomes 4, 3, 2, 1. The array writes
    // take source index, destination index and count: UnitData with 0, 126, 2 fills elements 126
    // and 127, and the byte after the array becomes 126 + 2 = 128.
    const std::vector<LayoutCase> cases = {
        {"generator Tally", [] { setQY_McnTally(-1, 3); }, 0, {3}},
        {"machine 35 Tally", [] { setQY_McnTally(35, 9); }, 8496, {9}},
        {"Status1..4",
         [] {
             setQY_McnStatus1(1, 0xA1), setQY_McnStatus2(1, 0xA2), setQY_McnStatus3(1, 0xA3),
                 setQY_McnStatus4(1, 0xA4);
         },
         mcnOffset(1, 1),
         {0xA1, 0xA2, 0xA3, 0xA4}},
        {"Position", [] { setQY_McnPosition(1, 0x01020304); }, mcnOffset(1, 8), {4, 3, 2, 1}},
        {"Offset", [] { setQY_McnOffset(1, -2); }, mcnOffset(1, 12), {0xFE, 0xFF, 0xFF, 0xFF}},
        {"SubFrameOffset", [] { setQY_McnSubFrameOffset(1, 7); }, mcnOffset(1, 16), {7}},
        {"SyncPoint",
         [] { setQY_McnSyncPoint(1, 0x0A0B0C); },
         mcnOffset(1, 20),
         {0x0C, 0x0B, 0x0A, 0}},
        {"RecInPoint", [] { setQY_McnRecInPoint(1, 0x10); }, mcnOffset(1, 24), {0x10, 0, 0, 0}},
        {"RecOutPoint", [] { setQY_McnRecOutPoint(1, 0x20); }, mcnOffset(1, 28), {0x20, 0, 0, 0}},
        {"SyncError", [] { setQY_McnSyncError(1, 5); }, mcnOffset(1, 32), {5}},
        {"SonyID", [] { setQY_McnSonyID(1, 0x2011); }, mcnOffset(1, 34), {0x11, 0x20}},
        {"RecordTracks", [] { setQY_McnRecordTracks(1, 0x23); }, mcnOffset(1, 36), {0x23}},
        {"TrackArming",
         [] { setQY_McnTrackArmingP(1, &SourcePtr, 0, 0, 15); },
         mcnOffset(1, 37),
         {Source.begin(), Source.begin() + 15}},
        {"TrackRecord",
         [] { setQY_McnTrackRecordP(1, &SourcePtr, 0, 0, 2); },
         mcnOffset(1, 52),
         {0x11, 0x22}},
        {"IDName",
         [&] { setQY_McnIDName(1, name.data()); },
         mcnOffset(1, 67),
         {4, 'V', 'T', 'R', '1'}},
        {"Alias", [] { setQY_McnAlias(1, "ED"); }, mcnOffset(1, 74), {2, 'E', 'D'}},
        {"derived of Status1/2",
         [] {
             // Each status is first written as 0xFF, so a derived byte that is only ever set and
             // not cleared again would differ. Bytes 84, 88 and 90 stay 0 here; the Status3/4 row
             // fills those with 1, 1 and 3.
             setQY_McnStatus1(1, 0xFF), setQY_McnStatus1(1, 0x38), setQY_McnStatus2(1, 0xFF),
                 setQY_McnStatus2(1, 0x87);
         },
         mcnOffset(1, 81),
         {0, 1, 1, 0, 1, 1, 1, 0, 7, 0, 0, 1}},
        {"derived of Status3/4",
         [] { setQY_McnStatus3(1, 0x09), setQY_McnStatus4(1, 0x0C); },
         mcnOffset(1, 84),
         {1, 0, 0, 0, 1, 0, 3}},
        {"DataOK", [] { setQY_McnDataOK(1); }, mcnOffset(1, 93), {1}},
        {"change flags",
         [] { setQY_McnRecInPoint(1, 1), setQY_McnTally(1, 1); },
         mcnOffset(1, 95),
         {1, 0, 0, 1, 0, 0, 0}},
        {"IFaceData",
         [] { setQY_McnIFaceData(1, &SourcePtr, 1, 126, 2); },
         mcnOffset(1, 228),
         {0, 0, 0x22, 0x33, 128}},
        {"Master..RecordBank",
         [] {
             // The system area follows the 37 machine records numbered -1 to 35, hence 37 * 236 =
             // 8732. The machine number is a signed byte, so -1 reads back as 0xFF.
             setQY_Master(2), setQY_Error(3), setQY_SelectedMcn(-1), setQY_SystemStatus(0x40),
                 setQY_RecordBank(9);
         },
         8732,
         {2, 3, 0xFF, 0x40, 9}},
        {"UnitData", [] { setQY_UnitData(&SourcePtr, 0, 126, 2); }, 8737 + 126, {0x11, 0x22, 128}},
        {"LogicalReady/Record",
         [] { setQY_LogicalReady(&SourcePtr, 0, 11, 1), setQY_LogicalRecord(&SourcePtr, 1, 0, 1); },
         8877,
         {0x11, 0x22}},
        {"TrackMap", [] { setQY_TrackMap(&SourcePtr, 0, 191, 1); }, 9081, {0x11, 192}},
        {"configuration",
         [] {
             // Nine adjacent single bytes, 9083 to 9091, all given different values so that two
             // swapped fields are noticed.
             setQY_MaxMachine(-1), setQY_VMajor(2), setQY_VMinor(3), setQY_SystemType(4),
                 setQY_RdyKeyLength(16), setQY_UnitDataSize(6), setQY_IFaceDataSize(7),
                 setQY_LogicalDataSize(8), setQY_MacroDataSize(9);
         },
         9083,
         {0xFF, 2, 3, 4, 16, 6, 7, 8, 9}},
        {"system derived", [] { setQY_SystemStatus(0xB0); }, 9092, {1, 1, 1, 1, 1}},
        {"LastChange/InternalChange",
         [] { setQY_LastChange(5), setQY_InternalChange(6); },
         9097,
         {5, 6}},
        {"StopCounter", [] { IncStopCounter(), IncStopCounter(); }, 9100, {2, 0}},
        {"system flags",
         [] { setQY_Master(1), setQY_TrackMap(&SourcePtr, 0, 0, 0); },
         9103,
         {1, 0, 0, 0, 1, 0, 0}},
        {"scan state", [] { setQY_Master(1), getQY_LastChange(); }, 9110, {1, 1}},
        {"OffsetChange..macroflag2",
         [] { setQY_McnOffset(0, 1), setQY_WindMax(4, 5, 6), setQY_Editmode(7); },
         9112,
         {1, 4, 7, 5, 6}},
        {"LoopHighWater and loop 0",
         [] { setQY_ADRLoop(&SourcePtr, 0, 0, 14), setQY_ADRLoop(&SourcePtr, 0, 2, 1); },
         9118,
         {2, 0, 0x11, 0x22}},
        {"loop 255",
         [] { setQY_ADRLoop(&SourcePtr, 0, 255, 14); },
         9120 + 14 * 255 + 13,
         {0xEE, 0}},
        {"CurrentLoop",
         [] { setQY_currLoop(&SourcePtr); },
         16302,
         {Source.begin(), Source.begin() + 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the rows independent of each other: counters and change flags are part of the
        // block, and StopCounter reaches 2 only when it starts from 0.
        loadImage(std::vector<uint8_t>(BlockSize, 0));
        c.write();
        const auto bytes = image();
        // Must stop the test on a mismatch, because the slice below would otherwise run past the
        // end of a short or empty read.
        ASSERT_EQ(bytes.size(), BlockSize);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + c.offset,
                                       bytes.begin() + c.offset + c.bytes.size()),
                  c.bytes);
        // CurrentLoop covers 16302 to 16314, so this is the byte right behind it; copying a
        // fourteenth source byte would leave 0xEE here.
        EXPECT_EQ(bytes[BlockSize - 1], 0);
    }
}

TEST_F(ModelTest, SaveThenLoadRestoresEveryByte) {
    std::vector<uint8_t> pattern(BlockSize);
    // The factor is odd, so any 256 consecutive bytes all differ and a shifted field shows up: the
    // values run 7, 38, 69 and wrap from 255 to 30 at index 9.
    for (std::size_t i = 0; i < BlockSize; ++i)
        pattern[i] = static_cast<uint8_t>(i * 31 + 7);
    loadImage(pattern);
    EXPECT_EQ(image(), pattern);
    EXPECT_EQ(getQY_ModelFileError(nullptr, 0), 0);
}

TEST_F(ModelTest, LoadRefusesMissingShortLongAndNonRegularFiles) {
    // Differs from the filler 1 used in the candidate files, so even a partly applied load is
    // visible.
    std::vector<uint8_t> pattern(BlockSize, 0x5C);
    loadImage(pattern);
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Sizes just either side of BlockSize pin the exact length check. Opening a pipe for reading
    // normally blocks until a writer appears, so the load has to refuse it without waiting.
    const Case cases[] = {
        {"missing", [](const auto&) {}},
        {"one byte short",
         [](const auto& p) { writeFile(p, std::vector<uint8_t>(BlockSize - 1, 1)); }},
        {"one byte long",
         [](const auto& p) { writeFile(p, std::vector<uint8_t>(BlockSize + 1, 1)); }},
        {"empty", [](const auto& p) { writeFile(p, {}); }},
        {"a folder", [](const auto& p) { std::filesystem::create_directory(p); }},
        {"a pipe", [](const auto& p) { mkfifo(p.c_str(), 0600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = file(std::string("candidate-") + c.name);
        c.make(path);
        EXPECT_FALSE(load(path));
        EXPECT_EQ(getQY_ModelFileError(nullptr, 0), 0) << "not a file error";
        EXPECT_EQ(image(), pattern) << "block unchanged";
    }
}

TEST_F(ModelTest, UnreadableFileIsRefusedWithItsError) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const std::vector<uint8_t> pattern(BlockSize, 0x5C);
    loadImage(pattern);
    const auto path = file("locked.mdl");
    // The size is valid, so only the permissions can cause the refusal; they are removed after
    // writing because writeFile has to open the file.
    writeFile(path, std::vector<uint8_t>(BlockSize, 1));
    chmod(path.c_str(), 0);
    EXPECT_FALSE(load(path));
    char text[200];
    EXPECT_EQ(getQY_ModelFileError(text, sizeof text), EACCES);
    EXPECT_NE(std::string(text).find(path.string()), std::string::npos) << text;
    EXPECT_EQ(image(), pattern);
}

TEST_F(ModelTest, SaveFailureReachesTheCaller) {
    // The parent folder is never created, which gives ENOENT. save() returns nothing, so the error
    // query is how the failure is seen.
    const auto path = file("no-such-folder") / "model.mdl";
    save(path);
    char text[200];
    EXPECT_EQ(getQY_ModelFileError(text, sizeof text), ENOENT);
    EXPECT_NE(std::string(text).find(path.string()), std::string::npos) << text;
    // An empty name is no file.
    save("");
    EXPECT_EQ(getQY_ModelFileError(nullptr, 0), ENOENT);
    // A short text buffer gets a cut, terminated message.
    char shortText[8];
    // Seven characters plus the terminator fill the buffer. The message is still there after the
    // previous query, so reading an error does not clear it.
    getQY_ModelFileError(shortText, sizeof shortText);
    EXPECT_EQ(std::string(shortText).size(), 7u);
    // The next successful call clears it.
    save(file("ok.mdl"));
    EXPECT_EQ(getQY_ModelFileError(text, sizeof text), 0);
    EXPECT_EQ(std::string(text), "");
}

// A save that fails part-way (here a full disk) must not cost the operator the model file that
// was there; a successful save replaces it whole, keeps its permissions and leaves nothing else.
TEST_F(ModelTest, FailedSaveKeepsThePreviousFileWhole) {
    const auto path = file("kept.mdl");
    const std::vector<uint8_t> previous(BlockSize, 0x5C);
    loadImage(previous);
    save(path);
    ASSERT_EQ(readFile(path), previous);
    // Set after the first save, so that the later successful save has particular permissions to
    // preserve.
    chmod(path.c_str(), 0640);

    std::vector<uint8_t> next(BlockSize, 0x3A);
    loadImage(next);
    {
        // 4096 is less than the 16316 bytes of the block, so the save cannot complete. The limit
        // is scoped to this one save: loadImage before it and the save after it both write
        // full-size files.
        FileSizeLimit fullDisk(4096);
        save(path);
    }
    EXPECT_EQ(getQY_ModelFileError(nullptr, 0), EFBIG);
    EXPECT_EQ(readFile(path), previous);

    save(path);
    EXPECT_EQ(getQY_ModelFileError(nullptr, 0), 0);
    EXPECT_EQ(readFile(path), next);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // st_mode also holds the file type, so only the permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified. image.mdl comes from loadImage; any temporary file left by
    // either save would appear as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"image.mdl", "kept.mdl"}));

    // Saved through a symbolic link, the link stays and the file it names is replaced.
    const auto link = file("link.mdl");
    // Created after the folder listing, so it does not count among the expected names.
    std::filesystem::create_symlink(path, link);
    loadImage(previous);
    save(link);
    // Looks at the link itself without following it; a save that put a new file in the link's
    // place would fail here.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(path), previous);
}

} // namespace
} // namespace qy::model::test
