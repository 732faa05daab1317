// The open and save dialogs list a folder without reading any of its files: the kernel watches
// the folder and reports every file that is opened or read while a dialog lists it, kinds and
// icons included, whether the dialog comes from the dialog service or is made directly.
#include "frame/dialog_service.h"
#include "frame/file_dialog.h"
#include "qt_app.h"

#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace qy;

namespace {

// A folder whose files would each be read by a dialog that tells their kind by their contents:
// a picture without an extension, a text file, a FIFO (kept open with data, so that a dialog
// that reads it fails this test instead of hanging it) and a subfolder.
class ListedFolder {
public:
    ListedFolder() {
        write("picture", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'));
        write("notes.ini", "[App]\nExe=Vistrel\n");
        write("odd.qyx", "?");
        QDir(path()).mkdir("sub");
        const std::string fifo = (path() + "/pipe").toStdString();
        ::mkfifo(fifo.c_str(), 0600);
        fifo_ = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        [[maybe_unused]] const auto n = ::write(fifo_, "data", 4);
        watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(watch_, dir_.path().toLocal8Bit().constData(), IN_OPEN | IN_ACCESS);
    }
    ~ListedFolder() {
        ::close(watch_);
        ::close(fifo_);
    }
    QString path() const { return dir_.path(); }
    // The entries a dialog lists: a FIFO is no file to choose.
    static constexpr int kEntries = 4;

    // The names of the entries opened or read since the last call.
    std::vector<std::string> Touched() {
        std::vector<std::string> names;
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(watch_, buf, sizeof buf)) > 0;) {
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0)
                    names.emplace_back(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        }
        return names;
    }

private:
    void write(const QString& name, const std::string& content) {
        QFile f(path() + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(content.data(), static_cast<qint64>(content.size()));
    }

    QTemporaryDir dir_;
    int fifo_ = -1;
    int watch_ = -1;
};

// Waits until the dialog's folder view lists every entry of the folder with its kind.
bool Listed(QFileDialog& dialog, const QString& folder) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return false;
    return qytest::WaitFor([&] {
        const QModelIndex root = model->index(folder);
        if (model->rowCount(root) != ListedFolder::kEntries)
            return false;
        for (int row = 0; row < ListedFolder::kEntries; ++row)
            if (model->data(model->index(row, 2, root)).toString().isEmpty())
                return false;
        return true;
    });
}

QString KindOf(QFileDialog& dialog, const QString& file) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    const QModelIndex at = model->index(file);
    return model->data(at.siblingAtColumn(2)).toString();
}

struct FileDialog : testing::Test {
    FileDialog() { qytest::App(); }
};

} // namespace

TEST_F(FileDialog, ListsAFolderWithoutReadingItsFiles) {
    ListedFolder folder;
    folder.Touched();
    TQYFileDialog dialog(nullptr, "Open", folder.path() + "/notes.ini", "All (*)");
    dialog.show();
    ASSERT_TRUE(Listed(dialog, folder.path()));
    EXPECT_EQ(dialog.directory().absolutePath(), folder.path());
    EXPECT_EQ(dialog.selectedFiles().value(0), folder.path() + "/notes.ini");
    // Kinds come from the names: the picture without an extension is no picture to the dialog.
    EXPECT_FALSE(KindOf(dialog, folder.path() + "/picture").contains("PNG"));
    EXPECT_EQ(KindOf(dialog, folder.path() + "/sub"), "Folder");
    EXPECT_EQ(KindOf(dialog, folder.path() + "/odd.qyx"), "qyx File");
    const std::vector<std::string> touched = folder.Touched();
    EXPECT_TRUE(touched.empty()) << testing::PrintToString(touched);
    dialog.reject();
}

// The dialog service's open and save dialogs are such dialogs; a dialog whose folder is missing
// starts where the last one was left.
TEST_F(FileDialog, TheDialogServiceListsWithoutReadingAndStartsWhereTheLastOneWasLeft) {
    ListedFolder folder;
    folder.Touched();
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        bool listed = false;
        std::vector<std::string> touched{"not looked at"};
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            listed = Listed(*dialog, folder.path());
            touched = folder.Touched();
            dialog->reject();
        });
        const auto chosen =
            save
                ? QYDlg().AskSaveFile(nullptr, "Save", folder.path() + "/new.ini", "All (*)", "ini")
                : QYDlg().AskOpenFile(nullptr, "Open", folder.path() + "/", "All (*)", "");
        EXPECT_FALSE(chosen);
        EXPECT_TRUE(listed);
        EXPECT_TRUE(touched.empty()) << testing::PrintToString(touched);
    }

    QString started;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        started = dialog->directory().absolutePath();
        dialog->reject();
    });
    EXPECT_TRUE(
        GetOpenFileName(nullptr, "Open", folder.path() + "/gone/file.ini", "All (*)").isEmpty());
    EXPECT_EQ(started, folder.path());
}
