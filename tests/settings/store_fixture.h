#pragma once
// A program folder in a temporary place with a defaults file, and a settings store over it
// whose messages are recorded instead of shown.
#include "frame/settings_file.h"
#include "temp_dir.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr const char* TestWebAddress = "https://example.test/product";

inline const std::string FactoryDefaults = "[APP]\nExe=Vistrel\nLastUser=<FACTORY DEFAULT>\n\n"
                                           "[USER\\<FACTORY DEFAULT>]\ncheckdisp=1\nnum=5\n"
                                           "flag=1\ntext=factory\nbytes=01,02,03,\n"
                                           "big=$0000000010\nPass=secret\n";

class StoreFixture {
public:
    TempDir dir;
    std::filesystem::path program = dir / "Vistrel";
    std::filesystem::path iniPath = dir / "Vistrel.ini";
    std::filesystem::path defPath = dir / "Vistrel.def";
    std::vector<std::string> messages;

    StoreFixture() { writeFile(defPath, FactoryDefaults); }

    std::unique_ptr<TQYSettingsFile> makeStore() {
        return std::make_unique<TQYSettingsFile>(
            program, [this](const std::string& m) { messages.push_back(m); }, TestWebAddress);
    }
};
