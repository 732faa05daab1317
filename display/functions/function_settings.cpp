// The dispatcher's settings and saved-desktop list through the display program's settings store.
#include "display/functions/function_seams.h"

#include "frame/settings_store.h"

#include <span>

namespace {

// Passes the dispatcher's settings and desktop requests on to the global SettingsFile, testing
// that pointer on each call, so the store may be set after these objects are handed out. Without a
// store, writes and desktop actions do nothing and reads give false, empty text or an empty list.
// The two accessors at the end each hand out one shared object, made on first use, that holds no
// state of its own.
class TStoreFunctionSettings : public TFunctionSettings {
public:
    bool ReadBool(const std::string& key) override {
        return SettingsFile != nullptr && SettingsFile->ReadBool(key);
    }
    void WriteBool(const std::string& key, bool value) override {
        if (SettingsFile != nullptr)
            SettingsFile->WriteBool(key, value);
    }
    std::string ReadValue(const std::string& section, const std::string& key) override {
        return SettingsFile != nullptr ? SettingsFile->ReadValue(section, key, "") : std::string();
    }
    // Without a store the caller's buffer stays as it was, so fill it with defaults beforehand;
    // bytes must have room for n.
    void ReadBytes(const std::string& key, std::uint8_t* bytes, std::size_t n) override {
        if (SettingsFile != nullptr)
            SettingsFile->ReadBytes(key, std::span<std::uint8_t>(bytes, n));
    }
    void WriteBytes(const std::string& key, const std::uint8_t* bytes, std::size_t n) override {
        if (SettingsFile != nullptr)
            SettingsFile->WriteBytes(key, std::span<const std::uint8_t>(bytes, n));
    }
};

class TStoreDesktopList : public TDesktopSeam {
public:
    std::vector<std::string> GetUserList() override {
        return SettingsFile != nullptr ? SettingsFile->GetUserList() : std::vector<std::string>{};
    }
    void LoadUser(const std::string& name) override {
        if (SettingsFile != nullptr)
            SettingsFile->LoadUser(name);
    }
    void ShowDesktopSetup() override {
        if (SettingsFile != nullptr)
            SettingsFile->ShowDesktopSetup();
    }
};

} // namespace

TDesktopSeam& StoreDesktopList() {
    static TStoreDesktopList list;
    return list;
}

TFunctionSettings& StoreFunctionSettings() {
    static TStoreFunctionSettings settings;
    return settings;
}
