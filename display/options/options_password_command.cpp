// The administrator's password commands of Vistrel: the arguments read, the password typed twice
// and kept as a hash in the settings file, or removed, with what became of it reported.
#include "display/options/options_password_command.h"

#include "display/options/options_password.h"
#include "frame/ini_file.h"
#include "frame/password_hash.h"
#include "frame/settings_file.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace options {

namespace {

constexpr std::string_view kSet = "--set-options-password";
constexpr std::string_view kClear = "--clear-options-password";

// A message's text for the terminal: its line breaks (CR LF or a CR alone, as the message boxes
// take them) as new lines, so that no line is written over.
std::string TerminalLines(std::string_view text) {
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            lines += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n')
            lines += '\n';
    }
    return lines;
}

// Overwrites a typed password before its memory is given back.
struct Wiped {
    std::string text;
    ~Wiped() { std::fill(text.begin(), text.end(), '\0'); }
};

} // namespace

std::optional<TPasswordCommand> PasswordCommandOf(int argc, const char* const* argv) {
    bool set = false, clear = false;
    for (int i = 1; i < argc; ++i) {
        set = set || argv[i] == kSet;
        clear = clear || argv[i] == kClear;
    }
    if (set && clear)
        return TPasswordCommand::Both;
    if (set)
        return TPasswordCommand::Set;
    if (clear)
        return TPasswordCommand::Clear;
    return std::nullopt;
}

int RunPasswordCommand(TPasswordCommand command, const std::filesystem::path& programFile,
                       const THiddenEntry& entry, std::ostream& report) {
    if (command == TPasswordCommand::Both) {
        report << "Vistrel: give one of " << kSet << " and " << kClear << "\n";
        return 2;
    }
    std::string stored;
    if (command == TPasswordCommand::Set) {
        using qy::platform::THiddenRead;
        // Each typed line is wiped however the command ends.
        const auto ask = [&](const std::string& prompt) {
            qy::platform::THiddenLine line = entry(prompt);
            return std::pair{line.read, Wiped{std::move(line.text)}};
        };
        const auto notTyped = [&](THiddenRead read) {
            report << (read == THiddenRead::NoTerminal
                           ? "Vistrel: no terminal to read the password from; nothing changed\n"
                           : "Vistrel: no password was given (the input ended); nothing "
                             "changed\n");
            return 1;
        };
        const auto [firstRead, a] = ask("New options password: ");
        if (firstRead != THiddenRead::Line)
            return notTyped(firstRead);
        if (a.text.size() > kMaxOptionsPasswordBytes) {
            report << "Vistrel: the password is longer than " << kMaxOptionsPasswordBytes
                   << " bytes; nothing changed\n";
            return 1;
        }
        const auto [secondRead, b] = ask("Type it again: ");
        if (secondRead != THiddenRead::Line)
            return notTyped(secondRead);
        if (a.text != b.text) {
            report << "Vistrel: the two entries differ; nothing changed\n";
            return 1;
        }
        if (a.text.empty()) {
            report << "Vistrel: an empty password is not kept; " << kClear
                   << " removes the password\n";
            return 1;
        }
        try {
            stored = qy::StorePassword(QString::fromStdString(a.text)).toStdString();
        } catch (const std::runtime_error& e) {
            report << "Vistrel: the password cannot be hashed: " << e.what() << "\n";
            return 1;
        }
    }
    try {
        TQYSettingsFile settings(
            programFile,
            [&](const std::string& text) { report << "Vistrel: " << TerminalLines(text) << "\n"; },
            QY_PRODUCT_WEB_ADDRESS);
        settings.SettingsIni().writeString(qy::settings::AppSection, OptionsPasswordSetting,
                                           stored);
        report << "Vistrel: the options password is " << (stored.empty() ? "cleared" : "set")
               << " in " << settings.SettingsIni().path().string() << "\n";
        return 0;
    } catch (const StartupAbort&) {
        // The reason has been reported.
    } catch (const std::exception& e) {
        report << "Vistrel: " << TerminalLines(e.what()) << "\n";
    }
    report << "Vistrel: nothing changed\n";
    return 1;
}

} // namespace options
