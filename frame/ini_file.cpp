// The INI file: sections and keys read from the file as last read (read again once it changed on
// disk), and writes that change only their own lines and replace the file safely.
#include "frame/ini_file.h"

#include "frame/settings_value.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sys/stat.h>

namespace qy {
namespace {

namespace fs = std::filesystem;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's characters, so it must not outlive them. A text of blanks
// alone comes back empty, which is how blank lines are recognised further down.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Compares byte by byte, so names of different length never match. The casts matter: tolower is
// undefined for a negative char, which a byte above 0x7F can be.
bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// One line of the file: its text without the line end, and the line end itself.
struct Line {
    enum class Kind { Other, Section, Key };
    std::string text;
    std::string eol;
    Kind kind = Kind::Other;
    std::string name; // section name or key, trimmed
};

// Every edit that makes a line goes through here, so kind and name stay in step with the text. The
// text itself is stored untrimmed, which lets unchanged lines be written back exactly.
Line classify(std::string text, std::string eol) {
    Line line{std::move(text), std::move(eol), Line::Kind::Other, {}};
    // The view must be taken of line.text, since the parameter has been moved from by now.
    const std::string_view t = trim(line.text);
    // A line that opens with "[" is never a key, even with "=" in it; without a "]" it stays
    // Other. "[ Main ] x" has its "]" at 7, so the six characters after "[" are trimmed to "Main".
    if (t.starts_with('[')) {
        const auto close = t.find(']');
        if (close != std::string_view::npos) {
            line.kind = Line::Kind::Section;
            line.name = std::string(trim(t.substr(1, close - 1)));
        }
        return line;
    }
    const auto eq = t.find('=');
    if (eq != std::string_view::npos) {
        line.kind = Line::Kind::Key;
        line.name = std::string(trim(t.substr(0, eq)));
    }
    return line;
}

// Only for Key lines, which are sure to hold a "=". The first one splits, so "a = b=c" gives
// "b=c". The view lasts as long as the line's text stays unchanged.
std::string_view valueOf(const Line& line) {
    const std::string_view t = line.text;
    return trim(t.substr(t.find('=') + 1));
}

struct Document {
    std::vector<Line> lines;
    std::string eol = "\n"; // the line end new lines get: the file's own

    // Index of the first section line of that name, or lines.size().
    std::size_t findSection(std::string_view section) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Line::Kind::Section && sameName(lines[i].name, section))
                return i;
        return lines.size();
    }
    // One past the last line of the section that starts at line s.
    std::size_t sectionEnd(std::size_t s) const {
        // Starting past the header gives s + 1 for an empty section. Blank and unrecognised lines
        // before the next header count as part of this section.
        std::size_t i = s + 1;
        while (i < lines.size() && lines[i].kind != Line::Kind::Section)
            ++i;
        return i;
    }
    // Searches only the first section of that name. The pointer goes into lines, so inserting or
    // erasing lines makes it invalid.
    const Line* findKey(std::string_view section, std::string_view key) const {
        const std::size_t s = findSection(section);
        if (s == lines.size())
            return nullptr;
        for (std::size_t i = s + 1, e = sectionEnd(s); i < e; ++i)
            if (lines[i].kind == Line::Kind::Key && sameName(lines[i].name, key))
                return &lines[i];
        return nullptr;
    }
    // Gives back the parsed bytes exactly, because parse puts each byte into either a line's text
    // or its line end.
    std::string text() const {
        std::string out;
        for (const Line& l : lines)
            out += l.text + l.eol;
        return out;
    }
};

// Splits at "\r\n", a lone "\r" or a lone "\n". "a=1\r\nb=2" gives two lines, the second with an
// empty line end; a final line end adds no empty line after it.
Document parse(const std::string& content) {
    Document doc;
    bool eolSeen = false;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find_first_of("\r\n", pos);
        std::string eol;
        std::size_t next = content.size();
        if (end == std::string::npos) {
            end = content.size();
        } else if (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') {
            eol = "\r\n";
            next = end + 2;
        } else {
            eol = content.substr(end, 1);
            next = end + 1;
        }
        // The first line end found decides what new lines get, even in a file that mixes them. A
        // file without one keeps the "\n" default.
        if (!eolSeen && !eol.empty()) {
            doc.eol = eol;
            eolSeen = true;
        }
        doc.lines.push_back(classify(content.substr(pos, end - pos), std::move(eol)));
        pos = next;
    }
    return doc;
}

// The keys written into a section (made at the end when absent): a key it holds keeps its place,
// a new one goes after the section's last non-blank line.
void writeEntries(Document& doc, std::string_view section,
                  std::span<const IniFile::Entry> entries) {
    // An absent section gives lines.size(), which is exactly the index its header gets when pushed
    // below. Later insertions all happen after s, so it stays valid throughout.
    std::size_t s = doc.findSection(section);
    if (s == doc.lines.size()) {
        // A last line without a line end would otherwise run together with the new header.
        if (!doc.lines.empty() && doc.lines.back().eol.empty())
            doc.lines.back().eol = doc.eol;
        doc.lines.push_back(classify("[" + std::string(section) + "]", doc.eol));
    }
    for (const IniFile::Entry& e : entries) {
        // Classifying the new line lets a later entry with the same key find it, so the last of
        // two equal keys in one call wins.
        Line line = classify(iniKeyLine(e.first, e.second), doc.eol);
        // Worked out anew for each entry, since an insertion moves the section's end by one.
        const std::size_t end = doc.sectionEnd(s);
        auto it =
            std::find_if(doc.lines.begin() + static_cast<std::ptrdiff_t>(s) + 1,
                         doc.lines.begin() + static_cast<std::ptrdiff_t>(end), [&](const Line& l) {
                             return l.kind == Line::Kind::Key && sameName(l.name, e.first);
                         });
        if (it != doc.lines.begin() + static_cast<std::ptrdiff_t>(end)) {
            // Taking over the old line end leaves the rest of the file as it was, including a last
            // line that has none.
            line.eol = it->eol.empty() ? std::string() : it->eol;
            *it = std::move(line);
            continue;
        }
        // A new key goes after the section's last non-blank line.
        std::size_t at = end;
        // With the header at 3, a key at 4 and blanks at 5 and 6, the end is 7 and this steps back
        // to 5. The bound keeps the new key below its header even when only blanks follow.
        while (at > s + 1 && trim(doc.lines[at - 1].text).empty())
            --at;
        if (doc.lines[at - 1].eol.empty())
            doc.lines[at - 1].eol = doc.eol;
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    }
}

std::string errnoText() {
    return std::strerror(errno);
}

// What a file looked like on disk when it was read: any change to it since gives another stamp,
// except one made within the same tick of the file system's clock (see settled).
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0;  // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

std::int64_t nanoseconds(const timespec& t) {
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileStamp stampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// Real time rather than a monotonic clock, because it is compared with the file's own times.
std::int64_t wallClockNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// True when a file whose stamp was taken at `takenAt` cannot change again without changing its
// stamp: the file system's clock has moved on since its last change. Times that are whole
// seconds come from a coarse clock, which gets a wider margin.
bool settled(const FileStamp& stamp, std::int64_t takenAt) {
    // A change 50 ms before takenAt is not settled, one 200 ms before is. At a whole second the
    // gap must exceed two seconds. A change time in the future gives a negative gap and so is
    // never settled.
    const bool coarse = stamp.changed % 1'000'000'000 == 0;
    const std::int64_t margin = coarse ? 2'000'000'000 : 100'000'000;
    return takenAt - stamp.changed > margin;
}

std::string tooLarge(const fs::path& path) {
    return path.string() + " is larger than " + std::to_string(MaxIniFileSize / (1024 * 1024)) +
           " MiB";
}

// The file's bytes; throws once there are more than a file may hold.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw IniFileError("Cannot read " + path.string() + ": " + errnoText());
    std::string content;
    char chunk[64 * 1024];
    // The last, shorter chunk makes read fail yet still leaves bytes, so gcount has to be asked as
    // well.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        content.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked while reading too, because the file can grow after current has looked at its
        // size.
        if (content.size() > MaxIniFileSize)
            throw IniFileError(tooLarge(path));
    }
    // Reaching the end also sets the fail state, so only bad tells a real read error apart.
    if (in.bad())
        throw IniFileError("Cannot read " + path.string());
    return content;
}

} // namespace

// The file as last read: its stamp, its bytes and their lines.
struct IniFile::Snapshot {
    FileStamp stamp;
    std::string content;
    Document doc;
    // The stamp alone tells whether the file changed since; until then the bytes are compared.
    bool settled = false;
};

namespace {

// Writes a new copy beside the file and renames it into place. A link is followed, so the
// file it names is replaced and the link stays; a file the user may not write, or no regular
// file at all, is not replaced.
void replaceFile(const fs::path& path, const std::string& content) {
    // A failed step becomes an IniFileError whose wording depends on the step. The error number
    // comes from the result, as errno may have changed by the time the message is built.
    const auto result = platform::replaceFile(path.string(), std::as_bytes(std::span(content)));
    if (result)
        return;
    if (result.step == platform::ReplaceStep::ReadOnly)
        throw IniFileError(result.target + " is read-only: it was left as it is");
    if (result.step == platform::ReplaceStep::NotRegular)
        throw IniFileError(result.reason() + ": it was left as it is");
    const char* what = "Cannot write";
    switch (result.step) {
    case platform::ReplaceStep::Resolve:
        what = "Cannot resolve";
        break;
    case platform::ReplaceStep::Mode:
        what = "Cannot set the mode of";
        break;
    case platform::ReplaceStep::Rename:
        what = "Cannot replace";
        break;
    default:
        break;
    }
    const std::string name =
        result.step == platform::ReplaceStep::Resolve ? path.string() : result.target;
    throw IniFileError(std::string(what) + " " + name + ": " + std::strerror(result.error));
}

// Refuses names that would not read back as written. A key "a=b" with value 1 would become the
// line "a=b=1" and read as key "a"; a key starting with "[" would become a header, and a "]" would
// cut a section name short.
void checkName(std::string_view name, std::string_view what, bool isSection) {
    const bool bad =
        trim(name).empty() || trim(name) != name ||
        std::ranges::any_of(name, [](char c) { return c == '\r' || c == '\n'; }) ||
        (isSection ? name.find(']') != std::string_view::npos
                   : (name.find('=') != std::string_view::npos || name.starts_with('[')));
    if (bad)
        throw IniFileError("Invalid settings " + std::string(what) + " name \"" +
                           std::string(name) + "\"");
}

} // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

// Looks at the file on each call and parses only when its bytes differ from the kept ones. The
// reference is good until the next call that may replace or give up kept_. Since const readers
// change kept_ without a lock, threads sharing an object need their own.
const IniFile::Snapshot& IniFile::current() const {
    static const Snapshot none;
    // The time is taken before stat, and stat before the bytes are read. A change in between then
    // leaves an older stamp or an unsettled one, so a later call notices it.
    const std::int64_t takenAt = wallClockNow();
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        // Saved first, because releasing the kept copy may change errno.
        const int error = errno;
        kept_.reset();
        // A missing file, or a missing folder on the way to it, is no error and reads as empty.
        if (error == ENOENT || error == ENOTDIR)
            return none;
        throw IniFileError("Cannot read " + path_.string() + ": " + std::strerror(error));
    }
    if (!S_ISREG(st.st_mode)) {
        kept_.reset();
        throw IniFileError("Cannot read " + path_.string() + ": it is not a file");
    }
    if (static_cast<std::uintmax_t>(st.st_size) > MaxIniFileSize) {
        kept_.reset();
        throw IniFileError(tooLarge(path_));
    }
    const FileStamp stamp = stampOf(st);
    // The only way to skip reading: an equal stamp is not enough while a change could still hide
    // within the same clock tick.
    if (kept_ && kept_->settled && kept_->stamp == stamp)
        return *kept_;
    std::string content;
    try {
        content = readAll(path_);
    } catch (const IniFileError&) {
        kept_.reset();
        throw;
    }
    // Bytes that have not changed keep their lines (a file touched, or written just now).
    if (!kept_ || kept_->content != content) {
        auto next = std::make_shared<Snapshot>();
        next->doc = parse(content);
        next->content = std::move(content);
        kept_ = std::move(next);
    }
    // Also done when the old lines were kept, so a file that was merely touched can take the short
    // way again once it has settled.
    kept_->stamp = stamp;
    kept_->settled = settled(stamp, takenAt);
    return *kept_;
}

// Callers cannot tell an unreadable file from an empty or missing one here; readError gives them
// the reason.
const IniFile::Snapshot& IniFile::currentOrEmpty() const {
    static const Snapshot none;
    try {
        return current();
    } catch (const IniFileError&) {
        return none; // an unreadable or damaged file reads as an empty one
    }
}

// Uses current, which throws on an unreadable file, so a change never starts from empty lines and
// overwrites it. Giving up kept_ means that a failed change leaves no half-edited copy behind: the
// next read goes to disk. A missing file gives an empty snapshot, and writing it creates the file.
std::shared_ptr<IniFile::Snapshot> IniFile::forChange() {
    current();
    std::shared_ptr<Snapshot> taken = std::move(kept_);
    kept_.reset();
    return taken ? taken : std::make_shared<Snapshot>();
}

void IniFile::commit(std::shared_ptr<Snapshot> changed) {
    std::string text = changed->doc.text();
    // Checked before anything is written, so the file on disk stays as it was.
    if (text.size() > MaxIniFileSize)
        throw IniFileError("Cannot write " + path_.string() + ": it would grow past " +
                           std::to_string(MaxIniFileSize / (1024 * 1024)) + " MiB");
    replaceFile(path_, text);
    struct stat st {};
    // The write itself has succeeded. Without a stamp nothing is kept, and the next read loads the
    // file again.
    if (::stat(path_.c_str(), &st) != 0)
        return;
    changed->stamp = stampOf(st);
    changed->content = std::move(text);
    // Another program may have changed the file between the rename and the stat. Unsettled, the
    // next read compares bytes and would find that.
    changed->settled = false;
    kept_ = std::move(changed);
}

std::optional<std::string> IniFile::readError() const {
    try {
        current();
        return std::nullopt;
    } catch (const IniFileError& e) {
        return e.what();
    }
}

bool IniFile::exists() const {
    // With an error code the check does not throw; a failure counts as not existing. A directory
    // at this path counts as existing.
    std::error_code ec;
    return fs::exists(path_, ec);
}

std::optional<std::string> IniFile::read(std::string_view section, std::string_view key) const {
    // The line belongs to the snapshot, so its value has to be copied out before the file is
    // looked at again.
    const Line* line = currentOrEmpty().doc.findKey(section, key);
    if (!line)
        return std::nullopt;
    return decodeIniValue(valueOf(*line));
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    // A key that is present with an empty value gives an empty string, not the default.
    auto v = read(section, key);
    return v ? std::move(*v) : std::string(defaultValue);
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
    const auto v = read(section, key);
    if (!v)
        return defaultValue;
    return settings::parseInt32(*v).value_or(defaultValue);
}

std::vector<std::string> IniFile::sections() const {
    const Document& doc = currentOrEmpty().doc;
    std::vector<std::string> names;
    // The first spelling is kept: "[Main]" followed by "[MAIN]" gives just "Main".
    for (const Line& l : doc.lines)
        if (l.kind == Line::Kind::Section &&
            std::ranges::none_of(names, [&](const auto& n) { return sameName(n, l.name); }))
            names.push_back(l.name);
    return names;
}

bool IniFile::sectionExists(std::string_view section) const {
    const Document& doc = currentOrEmpty().doc;
    return doc.findSection(section) != doc.lines.size();
}

std::vector<IniFile::Entry> IniFile::readSection(std::string_view section) const {
    const Document& doc = currentOrEmpty().doc;
    std::vector<Entry> entries;
    const std::size_t s = doc.findSection(section);
    if (s == doc.lines.size())
        return entries;
    for (std::size_t i = s + 1, e = doc.sectionEnd(s); i < e; ++i) {
        const Line& l = doc.lines[i];
        // Lines with nothing before the "=" are left out. Of a repeated key the first value
        // counts, in agreement with findKey.
        if (l.kind == Line::Kind::Key && !l.name.empty() &&
            std::ranges::none_of(entries, [&](const auto& x) { return sameName(x.first, l.name); }))
            entries.emplace_back(l.name, decodeIniValue(valueOf(l)));
    }
    return entries;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    const Entry entry{std::string(key), std::string(value)};
    writeStrings(section, std::span(&entry, 1));
}

void IniFile::writeStrings(std::string_view section, std::span<const Entry> entries) {
    // A named object, because the span passed on only points at it and it must live through the
    // call.
    const SectionEntries one{std::string(section), {entries.begin(), entries.end()}};
    writeSections(std::span(&one, 1));
}

void IniFile::writeSections(std::span<const SectionEntries> sections) {
    // All names are checked before the lines are taken, so one bad name throws with neither the
    // file nor the kept copy touched.
    for (const SectionEntries& s : sections) {
        checkName(s.section, "section", true);
        for (const Entry& e : s.entries)
            checkName(e.first, "key", false);
    }
    // All sections are edited in the same lines and committed once, which is what makes the write
    // all or nothing.
    const std::shared_ptr<Snapshot> changing = forChange();
    for (const SectionEntries& s : sections)
        writeEntries(changing->doc, s.section, s.entries);
    commit(changing);
}

void IniFile::eraseSection(std::string_view section) {
    const std::shared_ptr<Snapshot> changing = forChange();
    Document& doc = changing->doc;
    const std::size_t s = doc.findSection(section);
    if (s == doc.lines.size()) {
        // forChange emptied kept_; putting the unedited snapshot back saves parsing it again.
        kept_ = changing; // nothing to change
        return;
    }
    // Runs up to the next header, so the blank lines that trail the section go with it.
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(s),
                    doc.lines.begin() + static_cast<std::ptrdiff_t>(doc.sectionEnd(s)));
    commit(changing);
}

bool IniFile::renameSection(std::string_view from, std::string_view to) {
    // Only the new name is checked, as the old one is merely searched for.
    checkName(to, "section", true);
    const std::shared_ptr<Snapshot> changing = forChange();
    Document& doc = changing->doc;
    std::size_t s = doc.findSection(from);
    if (s == doc.lines.size()) {
        kept_ = changing; // nothing to change
        return false;
    }
    std::vector<Line> kept; // the keys of the section being replaced that the renamed one lacks
    const std::size_t t = doc.findSection(to);
    // Both names find the same section when only the case changes, as from "main" to "Main"; it
    // must not be erased then.
    if (t != doc.lines.size() && t != s) {
        const std::size_t tEnd = doc.sectionEnd(t);
        // Copies are collected before the erase, which invalidates the lines, and while the header
        // still has its old name for findKey to match. Only keys are carried over; other lines of
        // the replaced section go with it.
        for (std::size_t i = t + 1; i < tEnd; ++i) {
            const Line& l = doc.lines[i];
            if (l.kind == Line::Kind::Key && !l.name.empty() && !doc.findKey(from, l.name) &&
                std::ranges::none_of(kept, [&](const Line& k) { return sameName(k.name, l.name); }))
                kept.push_back(l);
        }
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(t),
                        doc.lines.begin() + static_cast<std::ptrdiff_t>(tEnd));
        if (t < s)
            s -= tEnd - t;
    }
    doc.lines[s] = classify("[" + std::string(to) + "]", doc.lines[s].eol);
    std::size_t at = doc.sectionEnd(s);
    // Steps back over trailing blanks, as writeEntries does, so the merged keys join the section's
    // other lines.
    while (at > s + 1 && trim(doc.lines[at - 1].text).empty())
        --at;
    for (Line& l : kept) {
        if (doc.lines[at - 1].eol.empty())
            doc.lines[at - 1].eol = doc.eol;
        // A line taken from the end of the file may have no line end, and other lines can follow
        // it in its new place.
        if (l.eol.empty())
            l.eol = doc.eol;
        // Moving at along keeps the merged keys in their old order and makes at - 1 the line just
        // inserted.
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at++), std::move(l));
    }
    commit(changing);
    return true;
}

std::string encodeIniValue(std::string_view value) {
    // A value already in quotes would lose them on reading, so it gets a second pair: "a" is
    // stored as ""a"". Inner quotes need no escape, because decodeIniValue looks only at the
    // outermost two.
    const bool quotedForm = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    const bool needs = quotedForm ||
                       (!value.empty() && (isBlank(value.front()) || isBlank(value.back()))) ||
                       std::ranges::any_of(value, [](char c) {
                           const auto u = static_cast<unsigned char>(c);
                           return u < 0x20 || u == 0x7F;
                       });
    // Backslashes alone do not call for quotes: C:\new is stored as it is, and decoding leaves
    // unquoted text alone.
    if (!needs)
        return std::string(value);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : value) {
        // Unsigned, so that bytes above 0x7F, as in UTF-8 text, are not taken for control
        // characters where char is signed.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                // Two digits are always written, as decoding expects: byte 0x1B gives \x1B, from
                // 0x1B >> 4 = 1 and 0x1B & 0x0F = 11, the digit B.
                out += "\\x";
                out += digits[u >> 4];
                out += digits[u & 0x0F];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::string iniKeyLine(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + encodeIniValue(value);
}

// Escapes count only inside a surrounding pair of quotes. A single quote character is too short to
// be a pair and comes back as it is.
std::string decodeIniValue(std::string_view stored) {
    if (stored.size() < 2 || stored.front() != '"' || stored.back() != '"')
        return std::string(stored);
    const std::string_view body = stored.substr(1, stored.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != '\\' || i + 1 == body.size()) {
            out += c;
            continue;
        }
        const char e = body[i + 1];
        if (e == '\\' || e == 'n' || e == 'r' || e == 't') {
            out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : '\\';
            ++i;
        } else if (e == 'x' && i + 3 < body.size() &&
                   std::isxdigit(static_cast<unsigned char>(body[i + 2])) &&
                   std::isxdigit(static_cast<unsigned char>(body[i + 3]))) {
            out += static_cast<char>(std::stoi(std::string(body.substr(i + 2, 2)), nullptr, 16));
            // Skips the x and both digits; the loop's own step passes the backslash. \x41 thus
            // uses four characters and gives "A".
            i += 3;
        } else {
            // Only the backslash is added here, and the character after it is handled on the next
            // turn, so \q stays \q.
            out += c; // an unknown escape stays as written
        }
    }
    return out;
}

} // namespace qy
