// The saved desktops of the settings store: the sections "USER\"+name of the settings file.
#include "frame/desktop_file.h"
#include "frame/dialog_service.h"
#include "frame/settings_file.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>

using namespace qy::settings;

namespace {

// Decodes stored bytes as UTF-8. Bytes that are not valid UTF-8 become replacement characters, so
// the result is for display and cannot always be turned back into the stored name.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString inQuotes(std::string_view name) {
    return "\"" + q(name) + "\"";
}

// A name with its control characters written out ("\x00"), in quotes.
QString shown(std::string_view name) {
    // The encoder may already have put the value in quotes; a second pair is added only when the
    // result does not start with one.
    const std::string written = qy::encodeIniValue(name);
    return written.starts_with('"') ? q(written) : inQuotes(written);
}

// Compares byte by byte without regard to case, so "Main" equals "MAIN"; names of different length
// are never equal.
bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// Matches a key in whatever case the file spells it, so a password entry written in another case
// is still filtered out.
bool isKey(const qy::IniFile::Entry& e, std::string_view key) {
    return sameName(e.first, key);
}

// The caption of the password questions that guard a locked desktop.
const QString kProtected = QStringLiteral("Protected");
const QString kNotSaved = QStringLiteral(": it is not a saved desktop");

} // namespace

// Runs one change of a settings file and reports whether it went through. Only IniFileError is
// caught and shown to the operator; other exceptions pass on to the caller. Code that must follow
// a successful write tests the result.
template <typename F> bool TQYSettingsFile::guarded(F&& change) {
    try {
        change();
        return true;
    } catch (const qy::IniFileError& e) {
        showMessage_(std::string("The settings could not be saved.\r") + e.what());
        return false;
    }
}

bool TQYSettingsFile::UserExists(std::string_view name) {
    return settings_.sectionExists(UserSection(name));
}

// A desktop counts as locked when its password value is not empty. A missing desktop, a missing
// key and an empty value all read as "" and so as unlocked.
bool TQYSettingsFile::IsUserLocked(std::string_view name) {
    return !settings_.readString(UserSection(name), PasswordKey, "").empty();
}

void TQYSettingsFile::SetLastUser(std::string_view name) {
    write(AppSection, "LastUser", name);
}

std::string TQYSettingsFile::LastUser() {
    return settings_.readString(AppSection, "LastUser", "");
}

std::string TQYSettingsFile::UserNotes(std::string_view name) {
    return settings_.readString(UserSection(name), NotesKey, "");
}

void TQYSettingsFile::SetUserNotes(std::string_view name, std::string_view notes) {
    // Notes for a desktop that does not exist are dropped without a message.
    if (UserExists(name))
        guarded([&] { settings_.writeString(UserSection(name), NotesKey, notes); });
}

// True means the caller may go on. With no stored password no question is asked, and this includes
// a desktop that does not exist yet, so callers can use it for new names as well. The dialog gets
// the stored value and does the comparison itself.
bool TQYSettingsFile::CheckUserPassword(QWidget* form, std::string_view name, const QString& prompt,
                                        const QString& caption) {
    const std::string stored = settings_.readString(UserSection(name), PasswordKey, "");
    return stored.empty() || qy::CheckPasswordDlg(form, prompt, caption, q(stored));
}

// Asks only when there is something to overwrite; a free name gives true at once. It does not look
// at the password, so callers pair it with CheckUserPassword.
bool TQYSettingsFile::ConfirmOverwrite(QWidget* form, std::string_view name) {
    if (!UserExists(name))
        return true;
    return qy::ShowQueryDlg(form, "Do you want to overwrite the existing " + inQuotes(name) + "?",
                            QString()) == qy::mrOk;
}

bool TQYSettingsFile::LoadUser(std::string_view name) {
    if (!UserExists(name))
        return false;
    auto entries = settings_.readSection(UserSection(name));
    // Neither the desktop's own password nor the options password comes from a desktop.
    std::erase_if(entries, [](const auto& e) {
        return isKey(e, PasswordKey) || isKey(e, OptionsPasswordKey);
    });
    guarded([&] {
        // A desktop with no entries left after the filter leaves the current section as it is.
        if (!entries.empty())
            settings_.writeStrings(CurrentSection, entries);
    });
    SetLastUser(name);
    ApplyAllForms();
    return true;
}

// Stores the current settings under the name. A locked desktop asks for its password first, but an
// existing unlocked one is replaced without a question: asking is up to the caller, as SaveNewUser
// does with ConfirmOverwrite.
void TQYSettingsFile::SaveUser(QWidget* form, std::string_view name) {
    if (!IsValidDesktopName(name)) {
        qy::ShowMessageDlg("Invalid name");
        return;
    }
    if (!CheckUserPassword(form, name, "Enter Password to overwrite existings setup.", kProtected))
        return;
    // This has to come before the read below, which copies whatever the forms have stored in the
    // current section by then.
    SaveAllForms();
    auto entries = settings_.readSection(CurrentSection);
    // The password entries of the current section stay out of the desktop, as LoadUser keeps them
    // out in the other direction.
    std::erase_if(entries, [](const auto& e) {
        return isKey(e, PasswordKey) || isKey(e, OptionsPasswordKey);
    });
    const bool saved = guarded([&] {
        if (entries.empty())
            settings_.writeStrings(UserSection(name), std::span<const qy::IniFile::Entry>());
        else
            settings_.writeStrings(UserSection(name), entries);
    });
    // The last desktop changes only after a successful write, so it does not name a save that
    // failed.
    if (saved)
        SetLastUser(name);
}

void TQYSettingsFile::SaveNewUser(QWidget* form) {
    const std::string name =
        qy::ShowStringDlg(qy::ActiveForm(), qy::dtDefault, "Enter a name for these settings",
                          "Save desktop settings", "New")
            .toStdString();
    // An empty name ends the save silently; any other unusable name gets a message.
    if (name.empty())
        return;
    if (!IsValidDesktopName(name)) {
        qy::ShowMessageDlg("Invalid name");
        return;
    }
    if (!ConfirmOverwrite(form, name))
        return;
    if (!CheckUserPassword(form, name, "Enter password to overwrite", kProtected))
        return;
    SaveUser(form, name);
}

void TQYSettingsFile::DeleteUser(QWidget* form, std::string_view name) {
    // An unlocked desktop is erased without a question, since CheckUserPassword answers true when
    // no password is stored.
    if (CheckUserPassword(form, name, "Enter Password to delete.", kProtected))
        guarded([&] { settings_.eraseSection(UserSection(name)); });
}

// Gives true only when the section was really renamed. Both ends are guarded: the old desktop by
// its password, and a desktop already using the new name by the overwrite question and its own
// password.
bool TQYSettingsFile::RenameUser(QWidget* form, std::string_view name) {
    const std::string old(name);
    if (!CheckUserPassword(form, old, "Enter password to rename", kProtected))
        return false;
    const QString answer =
        qy::ShowStringDlg(form, qy::dtDefault, "Enter a new name to replace " + inQuotes(old) + ".",
                          "Desktop Setup", q(old));
    // The name as it was offered (Cancel gives it) is the old one, also when its bytes are no
    // text the prompt can show as they are.
    if (answer == q(old))
        return false;
    const std::string renamed = answer.toStdString();
    if (!IsValidDesktopName(renamed)) {
        qy::ShowMessageDlg("Invalid name");
        return false;
    }
    // A change of case alone, such as "Main" to "MAIN", is no rename. Without this test the
    // desktop could be found as its own overwrite target.
    if (sameName(renamed, old))
        return false;
    if (!ConfirmOverwrite(form, renamed) ||
        !CheckUserPassword(form, renamed, "Enter password to overwrite", kProtected))
        return false;
    // One replacement of the file: the desktop keeps its place, so keys that load desktops by
    // their position in the list still load it.
    bool renamedOk = false;
    // There are two ways to fail: the write throws, which guarded reports, or renameSection
    // answers false, which ends here without a message. In both cases the last desktop and the
    // list stay unchanged.
    if (!guarded(
            [&] { renamedOk = settings_.renameSection(UserSection(old), UserSection(renamed)); }) ||
        !renamedOk)
        return false;
    SetLastUser(renamed);
    GetUserList();
    return true;
}

// Sets a first password only: a locked desktop has to go through ClearUserPassword before it can
// get another.
bool TQYSettingsFile::SetUserPassword(QWidget* form, std::string_view name, const QString& prompt) {
    if (IsUserLocked(name) || !UserExists(name))
        return false;
    QString stored;
    try {
        // The dialog returns the value to be stored, the same one CheckUserPassword later hands to
        // CheckPasswordDlg. It may throw, and that is caught here because guarded handles only
        // file errors.
        stored = qy::AskPasswordDlg(form, prompt, true);
    } catch (const std::exception& e) {
        showMessage_(std::string("The password could not be stored.\r") + e.what());
        return false;
    }
    // An empty value would read as unlocked, so nothing is written and the caller learns that no
    // password was set.
    if (stored.isEmpty())
        return false;
    return guarded(
        [&] { settings_.writeString(UserSection(name), PasswordKey, stored.toStdString()); });
}

bool TQYSettingsFile::ClearUserPassword(QWidget* form, std::string_view name) {
    if (!IsUserLocked(name) ||
        !CheckUserPassword(form, name, "Enter password to unlock", kProtected))
        return false;
    // The key is emptied, which is enough to unlock: IsUserLocked and CheckUserPassword both take
    // an empty value as no password.
    return guarded([&] { settings_.writeString(UserSection(name), PasswordKey, ""); });
}

bool TQYSettingsFile::RefreshFactoryDesktop(QWidget* form) {
    if (!CheckUserPassword(form, FactoryDesktop, "Enter password to refresh", kProtected))
        return false;
    // The desktop is marked as last used and the list rebuilt only once the defaults have been
    // written.
    if (!guarded([&] { RefreshFactoryDefaults(); }))
        return false;
    SetLastUser(FactoryDesktop);
    GetUserList();
    return true;
}

void TQYSettingsFile::ImportUsers(QWidget* form, const qy::IniFile& file,
                                  const std::vector<std::string>& names) {
    // What was not imported, and the values the program could not read, which stay out so that
    // no later settings change meets them: the operator is told of both.
    QStringList notImported, leftOut;
    // Makes the filter for one desktop: true leaves the entry out of the copy and notes it, with
    // the desktop's name, for the closing message.
    const auto unreadableIn = [&](const std::string& name) {
        return [&](const qy::IniFile::Entry& e) {
            if (!unreadableValue(e))
                return false;
            leftOut << shown(name) + ": " + q(qy::iniKeyLine(e.first, e.second));
            return true;
        };
    };
    const auto tell = [&] {
        QStringList parts;
        if (!notImported.isEmpty())
            parts << "Not imported:\r" + notImported.join("\r");
        if (!leftOut.isEmpty())
            parts << "Left out of the import, as the program cannot read them:\r" +
                         leftOut.join("\r");
        if (!parts.isEmpty())
            qy::ShowMessageDlgEx(form, qy::dtDefault, parts.join("\r\r"), "Import desktop setup");
    };
    // Each name comes from the section that lists it; a name that several sections list is
    // taken from them in turn.
    std::vector<DesktopSection> listed = DesktopSections(file, false);
    for (const std::string& name : names) {
        // Suppose two sections both list "A" and names holds "A" twice. The first pass takes the
        // first section and removes it from the list, so the second pass finds the other one.
        // Without the removal the first section would be imported twice.
        const auto from = std::ranges::find(listed, name, &DesktopSection::name);
        if (from == listed.end()) {
            notImported << shown(name) + ": it is no longer in the file";
            continue;
        }
        // Copied before the erase, which invalidates the iterator.
        const std::string section = from->section;
        listed.erase(from);
        if (!IsValidDesktopName(name)) {
            notImported << shown(name) + ": a desktop cannot have this name";
            continue;
        }
        // A declined overwrite or a wrong password skips just this desktop and adds nothing to the
        // closing message, as the operator made that choice.
        if (!ConfirmOverwrite(form, name) ||
            !CheckUserPassword(form, name, "Enter Password to Overwrite " + inQuotes(name) + ".",
                               "Import desktop setup"))
            continue;
        // A failed write ends the import, but desktops copied in earlier passes stay, since each
        // one is written on its own.
        if (!guarded([&] {
                CopySection(file, section, settings_, UserSection(name), true, unreadableIn(name));
            }))
            return;
    }
    tell();
}

// Collects all sections first, then writes them with one call. True means the file was written,
// even if some of the names were skipped.
bool TQYSettingsFile::ExportUsers(QWidget* form, qy::IniFile& file,
                                  const std::vector<std::string>& names) {
    if (CheckFileOwner(file, programName_) == -1) {
        qy::ShowMessageDlg("File contains settings for a different application.");
        return false;
    }
    std::string exe = programName_;
    for (char& c : exe)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Everything goes into the file in one replacement once every question is answered, so a
    // failed write leaves the file as it was.
    std::vector<qy::IniFile::SectionEntries> writes{{std::string(AppSection), {{"Exe", exe}}}};
    // A name that is no saved desktop (the list may show a desktop file's names) is not
    // exported, and what a desktop file cannot hold (a damaged settings file may have it) is
    // left out, so the import takes the file; the operator is told what.
    QStringList notExported, leftOut;
    for (const std::string& name : names) {
        const std::string section = UserSection(name);
        // The built header has both brackets and a valid name has no line break, so the second
        // test can fail only on a NUL byte in the name.
        if (!IsValidDesktopName(name) || !IsDesktopFileLine("[" + section + "]")) {
            leftOut << shown(name);
            continue;
        }
        if (!settings_.sectionExists(section)) {
            notExported << shown(name) + kNotSaved;
            continue;
        }
        if (file.sectionExists(section)) {
            if (qy::ShowQueryDlg(form, "Overwrite existing " + inQuotes(name) + "?",
                                 "Export desktop setup") != qy::mrOk)
                continue;
            // This is the password of the desktop inside the target file, not of the one in the
            // settings store; it protects what is about to be replaced.
            const std::string pass = file.readString(section, PasswordKey, "");
            if (!pass.empty() &&
                !qy::CheckPasswordDlg(form, "Enter Password to Overwrite " + q(name),
                                      "Export Desktop Settings", q(pass)))
                continue;
        }
        auto entries = settings_.readSection(section);
        // An existing section may have no entries and is still exported, so an empty result alone
        // does not prove that the desktop is gone.
        if (entries.empty() && !settings_.sectionExists(section)) {
            notExported << shown(name) + kNotSaved; // gone meanwhile
            continue;
        }
        std::erase_if(entries, [&](const qy::IniFile::Entry& e) {
            // Tests the line as it would be written. An entry that fails is dropped and reported
            // by its key, without its value, and the rest of the desktop is still exported.
            if (IsDesktopFileLine(qy::iniKeyLine(e.first, e.second)))
                return false;
            leftOut << shown(name) + ": " + shown(e.first);
            return true;
        });
        writes.push_back({section, std::move(entries)});
    }
    QStringList parts;
    // The list starts with the program's own "Exe" section, so a size of 1 means that no desktop
    // was added.
    if (writes.size() == 1)
        parts << "No desktop was exported, so " + q(file.path().string()) + " was not written.";
    if (!notExported.isEmpty())
        parts << "Not exported:\r" + notExported.join("\r");
    if (!leftOut.isEmpty())
        parts << "Left out of the export, as a desktop file cannot hold them:\r" +
                     leftOut.join("\r");
    const auto tell = [&] {
        if (!parts.isEmpty())
            qy::ShowMessageDlgEx(form, qy::dtDefault, parts.join("\r\r"), "Export desktop setup");
    };
    if (writes.size() == 1) {
        tell();
        return false;
    }
    // The report follows the write, so the operator is not told what was left out of a file that
    // could not be written.
    if (!guarded([&] { file.writeSections(writes); }))
        return false;
    tell();
    return true;
}
