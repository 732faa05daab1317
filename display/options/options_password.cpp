// The options password kept in the settings file: set or not, the check of an entry (an older
// scrambled value replaced by a hash once matched), and the alias text of an entry.
#include "display/options/options_password.h"

#include "display/cues/code_page.h"
#include "frame/password_hash.h"
#include "frame/settings_store.h"
#include "platform/trace.h"

#include <QList>
#include <stdexcept>

namespace options {

TOptionsPassword::TOptionsPassword(Store store) : store_(std::move(store)) {}

bool TOptionsPassword::IsSet() const {
    return store_.Read && !store_.Read().empty();
}

bool TOptionsPassword::Check(const QString& entry) {
    if (!store_.Read)
        return false;
    const QString stored = QString::fromStdString(store_.Read());
    if (stored.isEmpty() || !qy::PasswordMatches(entry, stored))
        return false;
    if (!qy::IsPasswordHash(stored) && store_.Write) {
        try {
            store_.Write(qy::StorePassword(entry).toStdString());
        } catch (const std::runtime_error& e) {
            // The old value stays; the operator typed the right password all the same.
            qy::platform::trace(std::string("options password not rehashed: ") + e.what());
        }
    }
    return true;
}

TOptionsPassword SettingsOptionsPassword() {
    return TOptionsPassword(
        {[] {
             return SettingsFile ? SettingsFile->ReadValue(qy::settings::AppSection,
                                                           OptionsPasswordSetting, "")
                                 : std::string();
         },
         [](const std::string& value) {
             if (SettingsFile)
                 SettingsFile->WriteValue(qy::settings::AppSection, OptionsPasswordSetting, value);
         }});
}

TAliasText AliasText(const QString& entry) {
    TAliasText alias;
    int kept = 0;
    // Character by character, so that a character outside the first plane stays whole.
    for (const char32_t c : entry.toUcs4()) {
        const char byte = UnicodeToCodePage(c);
        if (byte == '?' && c != U'?') {
            const QString shown = QString::fromUcs4(&c, 1);
            if (!alias.refused.contains(shown))
                alias.refused += (alias.refused.isEmpty() ? "" : " ") + shown;
        } else if (kept < 6) {
            alias.text += byte;
            ++kept;
        }
    }
    if (!alias.refused.isEmpty())
        alias.text.clear();
    return alias;
}

QString AliasRefusal(const QString& refused) {
    return "An alias cannot hold these characters: " + refused;
}

} // namespace options
