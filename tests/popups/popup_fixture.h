/*
 * Gives popup tests a known starting state and a short way to write the server traffic they
 * expect. SetUp() brings up the application and the recording server before the settings and the
 * model, and TearDown() releases the settings before the server. Tests compare the records built
 * by Command() and Bytes() with what was received.
 */
#pragma once
// A settings store on a copy of the shipped defaults file, a recording server window and a model
// with a few machines, for the small pop-up windows and the track map.
#include "display/master/master_display_values.h"
#include "frame/fake_dialog_service.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"
#include "tests/frame/qt_app.h"
#include "tests/qynserver/recording_server.h"

#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

class PopupFixture : public recording::RecordingServer {
protected:
    void SetUp() override {
        qytest::App();
        RecordingServer::SetUp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        // Works on a copy, so a test that writes settings leaves the shipped file alone.
        // QY_BIN_DIR must be set.
        std::filesystem::copy_file(std::filesystem::path(std::getenv("QY_BIN_DIR")) / "Vistrel.def",
                                   folder / "Vistrel.def");
        SettingsFile = std::make_unique<TQYSettingsFile>(
            folder / "Vistrel", [this](const std::string& m) { messages.push_back(m); },
            "https://example.test");
        ResetModel();
    }
    // The model is global and outlives a test, so values left by an earlier one are cleared here.
    // Table tests also call this between their cases.
    static void ResetModel() {
        setQY_MaxMachine(4);
        setQY_Master(1);
        for (std::int8_t m = 1; m <= 4; ++m) {
            setQY_McnOffset(m, 0);
            setQY_McnIsRecordEnabled(m, false);
            setQY_McnIsChasing(m, false);
            setQY_McnRecordTracks(m, 0);
            setQY_McnStatus4(m, 0);
            setQY_McnPosition(m, 0);
            const std::uint8_t zero[2] = {};
            const std::uint8_t* p = zero;
            // Clears interface bytes 0 and 1, which the record tracks tests read back to see what
            // the popup wrote.
            setQY_McnIFaceData(m, &p, 0, 0, 2);
        }
        setQY_MasterPosition(0);
        TrackMapDownloadPending = false;
    }
    void TearDown() override {
        ReleaseSettingsFile();
        RecordingServer::TearDown();
    }

    // The machine number is signed in the model but packed as an unsigned byte.
    static recording::Received Command(std::uint8_t c, std::int8_t m, std::uint8_t p,
                                       std::uint32_t value) {
        return recording::command(BuildCardinal(c, static_cast<std::uint8_t>(m), p, 0), value);
    }
    static recording::Received Bytes(std::uint8_t c, std::int8_t m, std::uint8_t p,
                                     std::vector<std::uint8_t> bytes) {
        return recording::copyData(BuildCardinal(c, static_cast<std::uint8_t>(m), p, 0),
                                   std::move(bytes));
    }

    QTemporaryDir dir;
    std::filesystem::path folder;
    std::vector<std::string> messages;
    qy::TQYFakeDialogs dialogs;
};
