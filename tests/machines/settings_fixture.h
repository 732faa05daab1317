#pragma once
// A settings store in a temporary folder, seeded from the shipped defaults file, so that the
// settings-aware windows of a test find their keys.
#include "frame/settings_store.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

inline void makeTestSettings(const QTemporaryDir& dir,
                             std::function<void(const std::string&)> sink = {}) {
    namespace fs = std::filesystem;
    const fs::path folder = dir.path().toStdString();
    fs::copy_file(fs::path(std::getenv("QY_BIN_DIR")) / "Vistrel.def", folder / "Vistrel.def",
                  fs::copy_options::overwrite_existing);
    SettingsFile = std::make_unique<TQYSettingsFile>(
        folder / "Vistrel",
        [sink](const std::string& m) {
            if (sink)
                sink(m);
        },
        "https://example.test");
}

// The test program's one QApplication; it lives until the process ends, as the program's own
// does, so nothing Qt made on the side is torn down after it.
inline QApplication& machinesApp() {
    static int argc = 1;
    static char name[] = "machines_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
