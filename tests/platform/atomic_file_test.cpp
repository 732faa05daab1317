/*
 * Runs whole-file replacement, and the in-place write that stands in for it, against real files in
 * temporary folders. A test sets up a file, a link or an obstacle, writes through one of the two
 * calls, and then compares the returned step, errno value and target with what is on disk. Content
 * and mode show whether the old file was kept or carried over, and a listing of the folder shows
 * whether a working copy stayed behind. Where a refusal is expected, that listing is taken after
 * the setup and before the write, so it has to keep that order.
 */
#include "platform/atomic_file.h"

#include "tests/settings/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using qy::platform::replaceFile;
using qy::platform::ReplaceStep;

namespace {

// The bytes are a view into text, not a copy, and carry no terminating null, so the file should
// hold exactly text.size() bytes.
qy::platform::ReplaceResult replace(const fs::path& path, const std::string& text) {
    return replaceFile(path.string(), std::as_bytes(std::span(text)));
}

// Directory order is unspecified, so the names are sorted to compare as whole lists. Names
// starting with a dot are listed too, so a hidden leftover copy would also show.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// stat follows links, so this is the mode of the file at the end of them. The mask drops the file
// type bits and keeps the permission and special bits.
unsigned modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class AtomicFile : public ::testing::Test {
protected:
    // Must stay declared before file, whose initialiser uses it.
    TempDir dir;
    fs::path file = dir / "data.ini";
};

TEST_F(AtomicFile, ReplacesTheWholeFileAndKeepsItsMode) {
    // The umask belongs to the whole process. It is set to 022 so that a new file gets 0666
    // without 022, which is 0644, and it is put back before the first ASSERT could leave the test.
    const mode_t oldMask = ::umask(022);
    const auto created = replace(file, "a first, longer content");
    ::umask(oldMask);
    ASSERT_TRUE(created) << created.error;
    EXPECT_EQ(created.step, ReplaceStep::None);
    EXPECT_EQ(readFile(file), "a first, longer content");
    EXPECT_EQ(modeOf(file), 0644u) << "a new file takes the umask";

    ::chmod(file.c_str(), 0604);
    // 0604 is a mode that the 022 umask would not produce, so finding it again means it came from
    // the old file.
    ASSERT_TRUE(replace(file, "short"));
    EXPECT_EQ(readFile(file), "short") << "nothing of the longer file is left";
    EXPECT_EQ(modeOf(file), 0604u);
    ASSERT_TRUE(replace(file, ""));
    EXPECT_EQ(readFile(file), "");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"data.ini"}) << "no copy left";
}

TEST_F(AtomicFile, FollowsALinkSoTheLinkStays) {
    fs::create_directory(dir / "real");
    const auto real = dir / "real" / "data.ini";
    writeFile(real, "old");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink(real, file);
    // This link points to the first one, so writing through it has to pass two links to reach the
    // real file.
    fs::create_symlink(file, dir / "second-link");

    for (const auto& link : {file, dir / "second-link"}) {
        SCOPED_TRACE(link);
        // The text holds the link's name, so the second pass cannot succeed on what the first one
        // wrote.
        const auto result = replace(link, "new through " + link.filename().string());
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(fs::path(result.target), fs::canonical(real));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(readFile(real), "new through " + link.filename().string());
        EXPECT_EQ(modeOf(real), 0640u);
    }
    EXPECT_EQ(namesIn(dir / "real"), std::vector<std::string>{"data.ini"});
}

// Whatever step fails, the old file is untouched, the error and step are reported and no new
// copy is left behind.
TEST_F(AtomicFile, FailureLeavesTheOldFileAndNoCopy) {
    struct Case {
        const char* name;
        std::string file;
        ReplaceStep step;
        int error;
        std::function<void(const fs::path&)> make;
        rlim_t sizeLimit = RLIM_INFINITY;
    };
    // The full disk is played by a size limit: 64 bytes against 16, hence EFBIG. A name of 255
    // characters is the longest that common Linux file systems take, so the file itself can exist
    // while a longer name for its copy cannot.
    const Case cases[] = {
        {"full disk", "full.ini", ReplaceStep::Write, EFBIG,
         [](const auto& p) { writeFile(p, "previous"); }, 16},
        {"missing folder", "no-such-folder/x.ini", ReplaceStep::Create, ENOENT, [](const auto&) {}},
        {"a folder in the way", "folder.ini", ReplaceStep::NotRegular, EISDIR,
         [](const auto& p) {
             fs::create_directory(p);
             writeFile(p / "inside", "previous");
         }},
        {"no room in the name for a copy", std::string(255, 'n'), ReplaceStep::Create, ENAMETOOLONG,
         [](const auto& p) { writeFile(p, "previous"); }},
        {"a link loop", "loop.ini", ReplaceStep::Resolve, ELOOP,
         [](const auto& p) {
             // A link may be made before its target exists, so the two can point at each other and
             // neither ever resolves.
             fs::create_symlink(p.parent_path() / "loop2.ini", p);
             fs::create_symlink(p, p.parent_path() / "loop2.ini");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const auto path = folder / c.file;
        c.make(path);
        const auto before = namesIn(folder.path());
        const std::string content(64, 'x');
        qy::platform::ReplaceResult result;
        if (c.sizeLimit != RLIM_INFINITY) {
            // The limit object lives only for this block, so it covers the replacement and not the
            // setup before it or the reading after it.
            const FileSizeLimit limit(c.sizeLimit);
            result = replace(path, content);
        } else {
            result = replace(path, content);
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(result.step, c.step);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(namesIn(folder.path()), before);
        // With an error code these queries return false instead of throwing, so the missing folder
        // and the link loop pass both checks by.
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) {
            EXPECT_EQ(readFile(path), "previous");
        }
        if (fs::is_directory(path, ec)) {
            EXPECT_EQ(readFile(path / "inside"), "previous");
        }
    }
}

// Only a regular file is replaced: a FIFO, a folder or a device, named or reached through links,
// is left as it is with words that say what stands there, and the links stay.
TEST_F(AtomicFile, WhatIsNoRegularFileIsLeftAsItIs) {
    struct Case {
        const char* name;
        const char* kind;
        int error;
        std::function<bool(const fs::path&)> make; // false: not here (a device needs root)
    };
    const Case cases[] = {
        {"a FIFO", "a FIFO", EINVAL, [](const auto& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"a folder", "a folder", EISDIR, [](const auto& p) { return fs::create_directory(p); }},
        {"a device", "a device", EINVAL,
         [](const auto& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0; }},
    };
    for (const Case& c : cases) {
        for (const int links : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.name) + " through " + std::to_string(links) + " links");
            TempDir folder;
            const fs::path thing = folder / "thing.qyl";
            if (!c.make(thing))
                continue;
            fs::path path = thing;
            // With two links, link0.qyl points to thing.qyl and link1.qyl to link0.qyl, and path
            // ends as link1.qyl. A bare file name is enough because a relative target is looked up
            // from the link's own folder.
            for (int i = 0; i < links; ++i) {
                const fs::path link = folder / ("link" + std::to_string(i) + ".qyl");
                fs::create_symlink(path.filename(), link);
                path = link;
            }
            const auto type = fs::symlink_status(thing).type();
            const auto before = namesIn(folder.path());
            // The FIFO has no reader, so an ordinary blocking open for writing would hang the test
            // here instead of failing it.
            const auto result = replace(path, "192 bytes of a track map");
            EXPECT_FALSE(result);
            EXPECT_EQ(result.step, ReplaceStep::NotRegular);
            EXPECT_EQ(result.error, c.error);
            EXPECT_EQ(fs::path(result.target), fs::canonical(thing));
            EXPECT_EQ(result.reason(), result.target + " is " + c.kind + ", not a regular file");
            EXPECT_EQ(fs::symlink_status(thing).type(), type) << "left as it is";
            EXPECT_EQ(namesIn(folder.path()), before) << "no copy left, the links stay";
        }
    }
}

// A link to a file not made yet makes that file; the link stays.
TEST_F(AtomicFile, ALinkToAFileNotMadeYetMakesThatFile) {
    fs::create_directory(dir / "lists");
    // The relative target counts from the folder that holds the link, not from the current
    // directory.
    fs::create_symlink("lists/new.qyl", file);
    const auto result = replace(file, "new");
    ASSERT_TRUE(result) << result.reason();
    EXPECT_EQ(fs::path(result.target), fs::canonical(dir / "lists" / "new.qyl"));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(readFile(dir / "lists" / "new.qyl"), "new");
}

// The fallback where no copy fits beside the file: it is written over, whole when it fits.
TEST_F(AtomicFile, InPlaceWriteServesWhereNoCopyCanBeMade) {
    const auto longName = dir / std::string(255, 'n');
    writeFile(longName, "a previous, longer content");
    ::chmod(longName.c_str(), 0604);
    ASSERT_EQ(replace(longName, "new").step, ReplaceStep::Create);
    // The string_view keeps the length at 3; a span over the bare literal would include its
    // terminating null.
    const auto written = qy::platform::writeFileInPlace(
        longName.string(), std::as_bytes(std::span(std::string_view("new"))));
    ASSERT_TRUE(written) << written.error;
    // The old text was longer, so this also shows that its tail was cut off.
    EXPECT_EQ(readFile(longName), "new");
    EXPECT_EQ(modeOf(longName), 0604u);

    const std::string big(64, 'x');
    const auto bytes = std::as_bytes(std::span(big));
    EXPECT_EQ(qy::platform::writeFileInPlace((dir / "none" / "x").string(), bytes).step,
              ReplaceStep::Create);
    qy::platform::ReplaceResult full;
    {
        const FileSizeLimit limit(16);
        full = qy::platform::writeFileInPlace(longName.string(), bytes);
    }
    // Only the step and error are checked, as this write works on the file itself and the old text
    // is not expected to survive a failure.
    EXPECT_EQ(full.step, ReplaceStep::Write);
    EXPECT_EQ(full.error, EFBIG);
}

// A file the user may not write is left as it is by both writes, in a folder the user may write
// and through a link. Root may write any file, so there the owner's write bit decides: the cases
// mean the same whoever runs them.
TEST_F(AtomicFile, AFileTheUserMayNotWriteIsLeftAsItIs) {
    struct Case {
        unsigned mode;
        bool link;
        bool written;
    };
    // The owner's write bit, 0200, decides: 0444 and 0400 lack it, 0644 and 0600 have it. Mode
    // 0200 alone must do as well, so neither write may depend on reading the old file.
    const Case cases[] = {
        {0444, false, false}, {0400, false, false}, {0444, true, false},
        {0644, false, true},  {0200, false, true},  {0600, true, true},
    };
    const std::string text = "new";
    const auto bytes = std::as_bytes(std::span(text));
    using Write = std::function<qy::platform::ReplaceResult(const std::string&)>;
    const std::pair<const char*, Write> writes[] = {
        {"replace", [&](const std::string& p) { return replaceFile(p, bytes); }},
        {"in place",
         [&](const std::string& p) { return qy::platform::writeFileInPlace(p, bytes); }},
    };
    for (const Case& c : cases) {
        for (const auto& [name, write] : writes) {
            // The mode is printed in decimal, so 0444 appears as 292 in a failure message.
            SCOPED_TRACE(std::to_string(c.mode) + (c.link ? " by a link, " : ", ") + name);
            TempDir folder;
            const fs::path real = folder / "data.ini";
            writeFile(real, "old");
            ::chmod(real.c_str(), c.mode);
            const fs::path path = c.link ? folder / "link.ini" : real;
            if (c.link)
                fs::create_symlink(real, path);
            const auto before = namesIn(folder.path());
            EXPECT_EQ(qy::platform::isWriteProtected(real.string()), !c.written);
            const auto result = write(path.string());
            EXPECT_EQ(bool(result), c.written);
            EXPECT_EQ(namesIn(folder.path()), before) << "no copy left beside it";
            // The mode is compared before the chmod that follows, which gives the owner read
            // access so that the 0200 file can be read back.
            EXPECT_EQ(modeOf(real), c.mode);
            ::chmod(real.c_str(), 0600);
            EXPECT_EQ(readFile(real), c.written ? text : "old");
            if (!c.written) {
                EXPECT_EQ(result.step, ReplaceStep::ReadOnly);
                EXPECT_EQ(result.error, EACCES);
            }
        }
    }
    EXPECT_FALSE(qy::platform::isWriteProtected((dir / "none").string())) << "a new file";
}

// Writers in several threads each replace the file with one whole copy of their own.
TEST_F(AtomicFile, ConcurrentWritersNeverMixTheirCopies) {
    // Each text is 4096 times one letter, a to f, so a file mixed from two writers would match
    // none of them.
    std::vector<std::string> contents;
    for (char c = 'a'; c < 'a' + 6; ++c)
        contents.emplace_back(4096, c);
    std::atomic<int> failures{0};
    {
        // Leaving the block joins the threads, so all 240 replacements are over before the checks
        // below.
        std::vector<std::jthread> writers;
        for (const auto& text : contents)
            writers.emplace_back([&, text] {
                for (int i = 0; i < 40; ++i)
                    if (!replace(file, text))
                        ++failures;
            });
    }
    EXPECT_EQ(failures, 0);
    // Which writer comes last is not fixed, so any one of the six texts is accepted.
    EXPECT_NE(std::ranges::find(contents, readFile(file)), contents.end());
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"data.ini"});
}

} // namespace
