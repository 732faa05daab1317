// The display program's settings store. Live values are in the section "Current" of the
// settings file beside the program (program file name with ".ini"); a value it lacks is taken
// from the factory desktop of the defaults file (".def"), which the program never writes.
// Every accessor reads or writes the files; what was read is kept until the file changes on disk.
#pragma once
#include "frame/ini_file.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TQYForm;
class QWidget;
class QString;

// Start-up must end at once: the reason has already been shown to the operator.
class StartupAbort : public std::exception {
public:
    const char* what() const noexcept override { return "start-up ended"; }
};

namespace qy::settings {
inline constexpr std::string_view AppSection = "App";
inline constexpr std::string_view DefaultsAppSection = "APP";
inline constexpr std::string_view CurrentSection = "Current";
inline constexpr std::string_view FactorySection = "USER\\<FACTORY DEFAULT>";
inline constexpr std::string_view FormKeyMarker = "<FORM>";
inline constexpr std::string_view PasswordKey = "Pass";
// The options password: kept in Current, never taken from a desktop.
inline constexpr std::string_view OptionsPasswordKey = "Password";
inline constexpr std::string_view UserPrefix = "USER\\";
inline constexpr std::string_view FactoryDesktop = "<FACTORY DEFAULT>";
inline constexpr std::string_view NotesKey = "Notes";
inline constexpr std::int32_t MissingInteger = -65535;
inline constexpr std::string_view MissingText = "INVALID";
} // namespace qy::settings

// 0 when the file does not exist; 1 when its App/Exe names the program (without regard to
// case); -1 otherwise, also when the key is missing.
int CheckFileOwner(const qy::IniFile& file, std::string_view programName);

// Copies every key of the source section into the destination section, overwriting keys of the
// same name and keeping the destination's other keys; "Pass" only when includePassword is set,
// and none that leaveOut (when given) picks. Throws qy::IniFileError when the destination
// cannot be written.
void CopySection(const qy::IniFile& source, std::string_view sourceSection,
                 qy::IniFile& destination, std::string_view destinationSection,
                 bool includePassword,
                 const std::function<bool(const qy::IniFile::Entry&)>& leaveOut = {});

class TQYSettingsFile {
public:
    // Shows one message to the operator (the dialog service in the program, a recorder in tests).
    using MessageSink = std::function<void(const std::string&)>;

    // Opens both files beside programFile, checks their owner and, on a first start, seeds the
    // settings file from the defaults file. A settings file that cannot be read (too large,
    // unreadable) is named at once: the factory values serve and nothing is written to it. Throws
    // StartupAbort after showing why the program cannot go on (defaults file missing or foreign);
    // throws qy::IniFileError when a new settings file cannot be written.
    TQYSettingsFile(const std::filesystem::path& programFile, MessageSink showMessage,
                    std::string productWebAddress);

    std::int32_t ReadInteger(std::string_view key);
    void WriteInteger(std::string_view key, std::int32_t value);
    bool ReadBool(std::string_view key);
    void WriteBool(std::string_view key, bool value);
    std::string ReadString(std::string_view key);
    void WriteString(std::string_view key, std::string_view value);
    std::int64_t ReadInt64(std::string_view key);
    void WriteInt64(std::string_view key, std::int64_t value);
    std::int32_t ReadColour(std::string_view key);
    void WriteColour(std::string_view key, std::int32_t colour);
    void ReadBytes(std::string_view key, std::span<std::uint8_t> bytes);
    void WriteBytes(std::string_view key, std::span<const std::uint8_t> bytes);
    std::string ReadPath(std::string_view key);
    void WritePath(std::string_view key, std::string_view folder);
    std::string ReadSectionPath(std::string_view section, std::string_view key);
    std::string ReadValue(std::string_view section, std::string_view key,
                          std::string_view defaultValue);
    void WriteValue(std::string_view section, std::string_view key, std::string_view value);
    // Several keys of the current desktop in one replacement of the file.
    void WriteValues(std::span<const qy::IniFile::Entry> entries);

    // Copies the factory desktop of the defaults file into the settings file, "Pass" included.
    void RefreshFactoryDefaults();
    // Refills the list of saved desktop names from the settings file's sections.
    const std::vector<std::string>& GetUserList();
    const std::vector<std::string>& UserList() const { return userList_; }

    // Saved desktops: the sections "USER\"+name. "form" is the window over which prompts appear.
    bool LoadUser(std::string_view name);
    void SaveUser(QWidget* form, std::string_view name);
    void SaveNewUser(QWidget* form);
    void DeleteUser(QWidget* form, std::string_view name);
    bool RenameUser(QWidget* form, std::string_view name);
    bool IsUserLocked(std::string_view name);
    bool SetUserPassword(QWidget* form, std::string_view name, const QString& prompt);
    bool ClearUserPassword(QWidget* form, std::string_view name);
    bool CheckUserPassword(QWidget* form, std::string_view name, const QString& prompt,
                           const QString& caption);
    bool UserExists(std::string_view name);
    bool ConfirmOverwrite(QWidget* form, std::string_view name);
    void SetLastUser(std::string_view name);
    std::string LastUser();
    std::string UserNotes(std::string_view name);
    void SetUserNotes(std::string_view name, std::string_view notes);
    // "Refresh Factory Defaults": the factory desktop copied again from the defaults file once
    // its password (when it has one) is given; it becomes the last user.
    bool RefreshFactoryDesktop(QWidget* form);
    // Brings in the named desktops of an opened desktop file (prompts over form), and writes the
    // named desktops into one; false when the export file belongs to another program or would
    // hold no desktop (then it is not written). Names are taken byte for byte. A desktop that
    // is not imported or exported for a reason other than the operator's answer, and a value
    // that the program could not read (a switch that is neither 0 nor 1), are named in one
    // message.
    void ImportUsers(QWidget* form, const qy::IniFile& file, const std::vector<std::string>& names);
    bool ExportUsers(QWidget* form, qy::IniFile& file, const std::vector<std::string>& names);
    // The Desktop Setup window, shown modally; its geometry is saved when it closes.
    void ShowDesktopSetup();

    bool MultiDisplay() const { return multiDisplay_; }
    void SetMultiDisplay(bool flag);

    // Window geometry under "<FORM>" keys (built with the base form).
    void SaveForm(TQYForm& form);
    void RestoreForm(TQYForm& form);
    void SaveAllForms();
    void ApplyAllForms();

    // App/Exe := the program file's name: the ownership marker written when the main form closes.
    void WriteOwnerMarker();
    // The main window closes: every window's keys, then the ownership marker. A failure is shown
    // once, even when one was shown earlier in the run.
    void SaveAtClose();

    const std::string& ProgramName() const { return programName_; }
    // The program's folder with its trailing separator.
    const std::string& ProgramFolder() const { return programFolder_; }
    qy::IniFile& SettingsIni() { return settings_; }
    const qy::IniFile& DefaultsIni() const { return defaults_; }
    void ShowMessage(const std::string& text) const { showMessage_(text); }

private:
    // Runs one change of the file; a failed write is shown and gives false.
    template <typename F> bool guarded(F&& change);
    void write(std::string_view section, std::string_view key, std::string_view value);
    void writeEntries(std::string_view section, std::span<const qy::IniFile::Entry> entries);
    void missing(std::string_view key) const;
    // A switch's stored value other than 0 and 1 (-1 counts as missing): shown, with its key.
    void unreadable(std::string_view key, std::string_view value) const;
    // Whether a desktop's value is one that a switch read in this run could not read.
    bool unreadableValue(const qy::IniFile::Entry& entry) const;

    qy::IniFile settings_;
    qy::IniFile defaults_;
    std::vector<std::string> userList_;
    bool multiDisplay_ = false;
    MessageSink showMessage_;
    std::string programName_;
    std::string programFolder_;
    bool writeFailureShown_ = false;
    // The keys read as switches (ReadBool) in this run, upper-cased: every settings-aware window
    // reads its own at start-up, before a desktop can be imported.
    std::set<std::string> switchKeys_;
};
