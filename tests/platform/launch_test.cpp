/*
 * Tests starting programs and opening documents against a real temporary folder, fresh for each
 * test, under one QGuiApplication shared by the suite. A started program runs on its own, so the
 * test learns about it from the "ran" file its script writes. Documents are caught by a URL
 * handler registered for the "file" scheme.
 */
#include "platform/qt/documents.h"
#include "platform/qt/program_launcher.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using namespace qy::platform;

namespace {

// Receives the URLs that QDesktopServices hands to the handler registered for "file".
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Found by its name through the meta-object, so the string given to setUrlHandler must match
    // it.
    void open(const QUrl& url) { urls.append(url); }
};

class Launch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QGuiApplication keeps referring to argc and argv, so they must live as long as it does.
        static int argc = 1;
        static char name[] = "test_platform_launch";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app.reset(); }

    // A script that writes its working folder into "ran" beside itself.
    fs::path makeScript(const std::string& fileName) {
        const fs::path script = fs::path(dir.path().toStdString()) / fileName;
        // The temporary stream closes at the end of this statement. The script is then complete
        // and no longer open for writing, which Linux requires before it will execute a file.
        std::ofstream(script) << "#!/bin/sh\npwd > '" << (script.parent_path() / "ran").string()
                              << "'\n";
        chmod(script.c_str(), 0700);
        return script;
    }

    // The first line the script wrote, once it is whole (it ends with its line break); empty
    // when none comes within 60 s.
    static std::string waitForLine(const fs::path& file) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            // Opened anew each round; a file that does not exist yet reads as empty text and leads
            // to another try.
            std::ifstream in(file);
            std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            if (const auto end = text.find('\n'); end != std::string::npos)
                return text.substr(0, end);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return {};
    }

    static inline std::unique_ptr<QGuiApplication> app;
    QTemporaryDir dir;
};

TEST_F(Launch, StartsTheProgramItselfNeverThroughAShell) {
    // Shell syntax in the file name stays part of the name.
    const fs::path script = makeScript("client;touch injected");
    const QString work = dir.path() + "/work";
    fs::create_directory(work.toStdString());
    QString error;
    ASSERT_TRUE(startProgram(QString::fromStdString(script.string()), work, &error))
        << error.toStdString();
    const std::string cwd = waitForLine(script.parent_path() / "ran");
    ASSERT_FALSE(cwd.empty()) << "the program did not run";
    // Both sides are resolved because pwd and the temporary folder may spell the same place
    // differently when symbolic links are involved.
    EXPECT_EQ(fs::canonical(cwd), fs::canonical(work.toStdString()));
    // A shell would split the name at the semicolon and run "touch injected" in its current
    // folder, so both the script's folder and the working folder are checked.
    EXPECT_FALSE(fs::exists(script.parent_path() / "injected"));
    EXPECT_FALSE(fs::exists(fs::path(work.toStdString()) / "injected"));
}

TEST_F(Launch, ProgramThatCannotStartIsReported) {
    const fs::path notExecutable = fs::path(dir.path().toStdString()) / "plain.txt";
    std::ofstream(notExecutable) << "text";
    // Three different failures: no name at all, a file that is not there, and a file that exists
    // without execute permission.
    for (const QString& program :
         {QString(), dir.path() + "/missing", QString::fromStdString(notExecutable.string())}) {
        QString error;
        EXPECT_FALSE(startProgram(program, {}, &error)) << program.toStdString();
        EXPECT_FALSE(error.isEmpty()) << program.toStdString();
    }
}

TEST_F(Launch, OpensADocumentAsAFileUrl) {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    // Characters that a URL parser would take as fragment or query stay in the file name.
    const fs::path doc = fs::path(dir.path().toStdString()) / "manual #1?.pdf";
    std::ofstream(doc) << "%PDF";
    QString error;
    EXPECT_TRUE(openDocument(QString::fromStdString(doc.string()), &error)) << error.toStdString();
    ASSERT_EQ(recorder.urls.size(), 1);
    // Had '#' or '?' been parsed as URL syntax, the local path would end at "manual " instead of
    // matching.
    EXPECT_EQ(recorder.urls[0].toLocalFile().toStdString(), doc.string());

    EXPECT_FALSE(openDocument(dir.path() + "/missing.pdf", &error));
    EXPECT_TRUE(error.contains("missing.pdf"));
    // Still one URL: the missing document was refused before it reached the handler.
    EXPECT_EQ(recorder.urls.size(), 1);
    // The recorder is a local object, so the handler must be removed before it goes out of scope.
    QDesktopServices::unsetUrlHandler("file");
}

} // namespace

#include "launch_test.moc"
