// TQYSettingsForm: the Desktop Setup window. A list of saved desktops beside three pages:
// Internal (notes, lock, update, delete, rename), Import (desktops from a desktop file) and
// Export (desktops into one). The work is done by the settings store's desktop methods.
#pragma once
#include "frame/base_form.h"
#include "frame/ini_file.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QEventLoop;

class TQYSettingsForm : public TQYForm {
    Q_OBJECT
public:
    explicit TQYSettingsForm(QWidget* parent = nullptr);
    ~TQYSettingsForm() override;

    // The file choosers of the Import and Export pages: the chosen path, or empty. The program
    // uses file dialogs; tests give paths.
    std::function<QString(const QString& folder)> ChooseImportFile;
    std::function<QString(const QString& folder)> ChooseExportFile;

    // Shows the window and waits until it closes.
    void ShowModal();

    void ShowInternal();
    void ShowImport();
    void ShowExport();
    // The selected names of the list, in list order.
    std::vector<std::string> SelectedNames() const;
    void SelectAll();
    void ClearSelection();

    // Internal page
    void ApplyClick();
    void UpdateClick();
    void DeleteClick();
    void RenameClick();
    void SaveNewClick();
    void LockedClick();
    void RefreshFactoryDefaultsClick();
    void SaveNotes();
    // Import and Export pages
    void BrowseClick();
    void ImportClick();
    void ExportClick();
    void CancelClick();
    void SetMultipleMonitors(bool multiple);

    QMenuBar* MainMenu = nullptr;
    QListWidget* UserListBox = nullptr;
    QPushButton* LeftKey = nullptr;  // "Save New" / "Clear"
    QPushButton* RightKey = nullptr; // "Apply" / "Select All"
    QStackedWidget* Controls = nullptr;
    QWidget* Internal = nullptr;
    QWidget* Import = nullptr;
    QWidget* Export = nullptr;
    QLabel* SelUserName = nullptr;
    QPlainTextEdit* UserNotes = nullptr;
    QPushButton* Locked = nullptr;
    QPushButton* UpdateKey = nullptr;
    QPushButton* DeleteKey = nullptr;
    QPushButton* RenameKey = nullptr;
    QLabel* IMP_File = nullptr;
    QPushButton* ImportKey = nullptr;
    QLabel* EXP_Label = nullptr;
    QPushButton* ExportKey = nullptr;
    QAction* SingleMonitor = nullptr;
    QAction* MultipleMonitors = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void QYFormCreate();
    void ShowSelection();
    void ListClick();
    std::optional<std::string> Selected() const;
    // The selected desktop while the Internal page shows (the edit actions work only there).
    std::optional<std::string> InternalSelection() const;
    void CloseDesktopFile();

    std::unique_ptr<qy::IniFile> desktopFile_;
    QEventLoop* modalLoop_ = nullptr;
};
