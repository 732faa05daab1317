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

namespace {

// A refused character as the operator can read it: the character and its code point, or the code
// point alone for a mark or an invisible character, which would sit on the text before it or
// not be seen at all.
QString ShownCharacter(char32_t c) {
    const QString code =
        "U+" + QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, '0');
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return code;
    default:
        return QString::fromUcs4(&c, 1) + " (" + code + ")";
    }
}

} // namespace

TAliasText AliasText(const QString& entry) {
    TAliasText alias;
    int kept = 0;
    QList<char32_t> refused;
    // Character by character, so that a character outside the first plane stays whole.
    for (const char32_t c : entry.toUcs4()) {
        const char byte = UnicodeToCodePage(c);
        if (byte == '?' && c != U'?') {
            if (!refused.contains(c)) {
                refused.append(c);
                alias.refused += (alias.refused.isEmpty() ? "" : ", ") + ShownCharacter(c);
            }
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
