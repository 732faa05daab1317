// The options password: kept under "OptionsPassword" in the section "App" of the settings file,
// global to the installation and never part of a desktop. It is stored as a salted slow hash;
// a scrambled value left by an older file is still recognised and is replaced by a hash the
// first time it is typed correctly.
#pragma once
#include <QString>
#include <functional>
#include <string>

namespace options {

inline constexpr const char* OptionsPasswordSetting = "OptionsPassword";

class TOptionsPassword {
public:
    // Where the stored text lives (the settings file in the program, a string in tests).
    struct Store {
        std::function<std::string()> Read;
        std::function<void(const std::string&)> Write;
    };

    explicit TOptionsPassword(Store store);

    // Whether a password is set (an empty or missing value means none).
    bool IsSet() const;
    // Whether the entry is the options password; an older scrambled value is then stored again
    // as a hash.
    bool Check(const QString& entry);

private:
    Store store_;
};

// The options password of the program's settings file.
TOptionsPassword SettingsOptionsPassword();

// An entry for a machine's alias: the text the model keeps (its first 6 characters, each one
// byte of the code page of the cue texts), or the characters that the code page lacks.
struct TAliasText {
    std::string text;
    // The characters the code page lacks, each once with its code point ("U+0301" alone for a
    // mark or an invisible one), separated by commas.
    QString refused;
};
TAliasText AliasText(const QString& entry);
// What the operator is told of an entry whose characters are refused.
QString AliasRefusal(const QString& refused);

} // namespace options
