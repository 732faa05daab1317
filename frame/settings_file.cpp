// The settings store: its two files, the accessors with their fallback to the factory desktop, and
// the saving and restoring of window geometry.
#include "frame/settings_file.h"

#include "frame/desktop_file.h"
#include "frame/settings_value.h"

#include <algorithm>
#include <cctype>

using namespace qy::settings;

namespace {

// Values are looked up first in the Current section of the settings file and then in the factory
// section of the defaults file. A reserved value passed as the default shows that a key is absent,
// and a key found in neither place is reported and read as a neutral value. Window geometry keys
// have no factory value, so their absence is passed to the caller without a message. The setters
// all end in writeEntries, which turns a failed write into a message, while CopySection lets the
// exception through. The constructor must find a valid defaults file before it seeds a new
// settings file from it.
bool equalNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // The casts are required: std::toupper is undefined for a negative char, which a letter
        // beyond ASCII can be.
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

bool isFormKey(std::string_view key) {
    return key.find(FormKeyMarker) != std::string_view::npos;
}

// Keys are stored in switchKeys_ and looked up there in this form, so both sides must use it for
// the case of a key not to matter.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A switch reads 0 as off and 1 as on; -1 and a text that is no number count as missing.
bool isSwitchReading(std::int32_t v) {
    return v == -1 || v == 0 || v == 1;
}

std::string withExtension(std::filesystem::path path, const char* extension) {
    return path.replace_extension(extension).string();
}

} // namespace

int CheckFileOwner(const qy::IniFile& file, std::string_view programName) {
    if (!file.exists())
        return 0;
    const auto exe = file.read(AppSection, "Exe");
    return exe && equalNoCase(*exe, programName) ? 1 : -1;
}

void CopySection(const qy::IniFile& source, std::string_view sourceSection,
                 qy::IniFile& destination, std::string_view destinationSection,
                 bool includePassword,
                 const std::function<bool(const qy::IniFile::Entry&)>& leaveOut) {
    auto entries = source.readSection(sourceSection);
    // The whole key is compared, so "PASS" is dropped but "Password" stays. A caller that wants
    // the options password left out has to say so through leaveOut.
    if (!includePassword)
        std::erase_if(entries, [](const auto& e) { return equalNoCase(e.first, PasswordKey); });
    // Calling an empty std::function throws, hence the test.
    if (leaveOut)
        std::erase_if(entries, leaveOut);
    // A section without keys is still copied, so an empty desktop travels too.
    if (!entries.empty() || source.sectionExists(sourceSection))
        destination.writeStrings(destinationSection, entries);
}

TQYSettingsFile::TQYSettingsFile(const std::filesystem::path& programFile, MessageSink showMessage,
                                 std::string productWebAddress)
    : settings_(withExtension(programFile, ".ini")), defaults_(withExtension(programFile, ".def")),
      showMessage_(std::move(showMessage)), programName_(programFile.filename().string()),
      programFolder_(programFile.parent_path().string() + "/") {
    // A read error is tested before the owner, so an unreadable file gives one message and not
    // two. Neither case ends the start-up, unlike a bad defaults file below.
    if (const auto unreadable = settings_.readError())
        showMessage_("Settings file may be corrupted.\r" + *unreadable +
                     ".\rThe factory values are in use, and nothing will be written to it.");
    else if (CheckFileOwner(settings_, programName_) == -1)
        showMessage_("Settings file may be corrupted");
    multiDisplay_ = settings_.readInteger(AppSection, "MultiDisplay", 0) == 1;

    const std::string replacement = "\rDownload a replacement from " + productWebAddress;
    switch (CheckFileOwner(defaults_, programName_)) {
    case -1:
        // The message has to come before the throw, because StartupAbort carries no reason of its
        // own.
        showMessage_("Default settings file is invalid." + replacement);
        throw StartupAbort();
    case 0:
        showMessage_("Default settings file is missing:" + replacement);
        throw StartupAbort();
    default:
        break;
    }
    // Only 0, no file at all, leads to seeding. A file with a foreign or missing marker gives -1
    // and keeps its contents.
    if (CheckFileOwner(settings_, programName_) == 0) {
        CopySection(defaults_, DefaultsAppSection, settings_, DefaultsAppSection, true);
        RefreshFactoryDefaults();
    }
    // The list is built last so that it takes in the section just copied.
    GetUserList();
}

void TQYSettingsFile::missing(std::string_view key) const {
    showMessage_("Default user value missing for " + std::string(key));
}

void TQYSettingsFile::unreadable(std::string_view key, std::string_view value) const {
    showMessage_("The value " + std::string(value) + " of the setting " + std::string(key) +
                 " is neither 0 (off) nor 1 (on): it is taken as off.");
}

// For a key that ReadBool has seen, "2" gives true, while "1", "-1" and a text that is no number
// give false. A key not yet read as a switch gives false whatever its value, so the answer depends
// on what was read before.
bool TQYSettingsFile::unreadableValue(const qy::IniFile::Entry& entry) const {
    const auto v = parseInt32(entry.second);
    return v && !isSwitchReading(*v) && switchKeys_.contains(upper(entry.first));
}

void TQYSettingsFile::write(std::string_view section, std::string_view key,
                            std::string_view value) {
    const qy::IniFile::Entry entry{std::string(key), std::string(value)};
    writeEntries(section, std::span(&entry, 1));
}

void TQYSettingsFile::writeEntries(std::string_view section,
                                   std::span<const qy::IniFile::Entry> entries) {
    try {
        settings_.writeStrings(section, entries);
        // A success ends the run of failures, so the next failure is shown again.
        writeFailureShown_ = false;
    } catch (const qy::IniFileError& e) {
        // One message for a run of failures (a full disk would otherwise give one per key).
        if (!writeFailureShown_)
            showMessage_(std::string("The settings could not be saved.\r") + e.what());
        writeFailureShown_ = true;
    }
}

// A stored -65535 cannot be told from a missing key and leads to the factory value. For a form key
// the caller gets MissingInteger itself and must test for it before using the number.
std::int32_t TQYSettingsFile::ReadInteger(std::string_view key) {
    std::int32_t v = settings_.readInteger(CurrentSection, key, MissingInteger);
    if (v != MissingInteger)
        return v;
    if (isFormKey(key))
        return MissingInteger;
    v = defaults_.readInteger(FactorySection, key, MissingInteger);
    if (v != MissingInteger)
        return v;
    missing(key);
    return 0;
}

void TQYSettingsFile::WriteInteger(std::string_view key, std::int32_t value) {
    write(CurrentSection, key, formatInteger(value));
}

bool TQYSettingsFile::ReadBool(std::string_view key) {
    // The key is noted before any reading, so it is known as a switch even when its value turns
    // out missing or unreadable.
    if (!isFormKey(key))
        switchKeys_.insert(upper(key));
    const qy::IniFile* file = &settings_;
    std::string_view section = CurrentSection;
    std::int32_t v = settings_.readInteger(section, key, -1);
    // Only -1 leads to the factory value. A stored 2 does not: it is reported and read as off,
    // even if the factory value is 1.
    if (v == -1) {
        if (isFormKey(key))
            return false;
        // File and section move together with the value, so that the message below quotes the text
        // from the place where the number was found.
        file = &defaults_;
        section = FactorySection;
        v = defaults_.readInteger(section, key, -1);
    }
    if (v == 0 || v == 1)
        return v == 1;
    // A number other than these is named, so that the operator can find it.
    if (v == -1)
        missing(key);
    else
        unreadable(key, file->readString(section, key, ""));
    return false;
}

void TQYSettingsFile::WriteBool(std::string_view key, bool value) {
    write(CurrentSection, key, value ? "1" : "0");
}

// An empty text counts as found here, unlike in ReadBytes. A stored text equal to MissingText
// counts as absent, and a missing form key returns that text to the caller.
std::string TQYSettingsFile::ReadString(std::string_view key) {
    std::string s = settings_.readString(CurrentSection, key, MissingText);
    if (s != MissingText)
        return s;
    if (isFormKey(key))
        return std::string(MissingText);
    s = defaults_.readString(FactorySection, key, MissingText);
    if (s != MissingText)
        return s;
    missing(key);
    return {};
}

void TQYSettingsFile::WriteString(std::string_view key, std::string_view value) {
    write(CurrentSection, key, value);
}

// A missing key and a text that does not parse both give 0, so a caller cannot tell them from a
// stored 0.
std::int64_t TQYSettingsFile::ReadInt64(std::string_view key) {
    return parseInt64(ReadString(key)).value_or(0);
}

void TQYSettingsFile::WriteInt64(std::string_view key, std::int64_t value) {
    write(CurrentSection, key, formatInt64(value));
}

std::int32_t TQYSettingsFile::ReadColour(std::string_view key) {
    // Going through 64 bits and keeping the low 32 accepts colours written as unsigned numbers:
    // 4278190080 becomes -16777216, with the same bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadInt64(key)));
}

void TQYSettingsFile::WriteColour(std::string_view key, std::int32_t colour) {
    write(CurrentSection, key, formatColour(colour));
}

void TQYSettingsFile::ReadBytes(std::string_view key, std::span<std::uint8_t> bytes) {
    std::string t = settings_.readString(CurrentSection, key, "");
    // Empty text stands for missing, and form keys get no exception: they too fall back to the
    // factory section and are reported.
    if (t.empty()) {
        t = defaults_.readString(FactorySection, key, "");
        if (t.empty())
            missing(key);
    }
    parseBytesInto(t, bytes);
}

void TQYSettingsFile::WriteBytes(std::string_view key, std::span<const std::uint8_t> bytes) {
    // An empty span leaves the stored value as it was, since ReadBytes would take an empty text as
    // missing.
    if (!bytes.empty())
        write(CurrentSection, key, formatBytes(bytes));
}

std::string TQYSettingsFile::ReadPath(std::string_view key) {
    return ReadSectionPath(CurrentSection, key);
}

void TQYSettingsFile::WritePath(std::string_view key, std::string_view folder) {
    write(CurrentSection, key, folder);
}

// A missing path gives the program's folder, without a look at the factory desktop and without a
// message.
std::string TQYSettingsFile::ReadSectionPath(std::string_view section, std::string_view key) {
    return settings_.readString(section, key, programFolder_);
}

std::string TQYSettingsFile::ReadValue(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) {
    return settings_.readString(section, key, defaultValue);
}

void TQYSettingsFile::WriteValue(std::string_view section, std::string_view key,
                                 std::string_view value) {
    write(section, key, value);
}

void TQYSettingsFile::WriteValues(std::span<const qy::IniFile::Entry> entries) {
    writeEntries(CurrentSection, entries);
}

// This bypasses writeEntries, so a failed write reaches the caller as qy::IniFileError.
void TQYSettingsFile::RefreshFactoryDefaults() {
    CopySection(defaults_, FactorySection, settings_, FactorySection, true);
}

// The returned reference is to the member itself, so its contents change with the next call; copy
// the list to keep it.
const std::vector<std::string>& TQYSettingsFile::GetUserList() {
    userList_ = DesktopNames(settings_, true);
    return userList_;
}

void TQYSettingsFile::SetMultiDisplay(bool flag) {
    if (flag == multiDisplay_)
        return;
    // The flag changes before the write, so it holds for this run even if the file could not be
    // saved.
    multiDisplay_ = flag;
    write(AppSection, "MultiDisplay", flag ? "1" : "0");
}

// CheckFileOwner compares this value at the next start. An existing settings file without it is
// reported as possibly corrupted.
void TQYSettingsFile::WriteOwnerMarker() {
    write(AppSection, "Exe", programName_);
}

void TQYSettingsFile::SaveAtClose() {
    writeFailureShown_ = false; // the operator's last chance to learn that nothing was kept
    SaveAllForms();
    // The marker's write shares the failure flag, so it stays silent if a failure has just been
    // shown for the windows' keys.
    WriteOwnerMarker();
}
