// TSystemSetup: the System Setup window. Its pages of choice groups come from the setup
// description file beside the program; a choice writes its byte into the model and sends it to
// the unit at once; its "File" menu saves and loads unit and interface configuration files.
// Shown modally by System Details' setup sequence; every hiding tells the server.
#pragma once
#include "display/functions/function_seams.h"
#include "display/setup/system_setup_pages.h"
#include "frame/radio_group.h"
#include "frame/tally_key.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QMenuBar;
class QScrollBar;
class QStatusBar;
class QWidget;

class TSystemSetup : public QDialog, public qy::setup::TSystemSetupView, public TSystemSetupSeam {
    Q_OBJECT
public:
    // setupFileName: the setup description file; empty: "unitconfig.qyf" beside the program.
    explicit TSystemSetup(QWidget* parent = nullptr, const std::string& setupFileName = {});
    ~TSystemSetup() override;

    qy::setup::TSystemSetupPages& Pages() { return pages_; }
    // The machine whose interface block the "IFace" pages edit.
    void SetSetupMachine(std::int8_t machine) { pages_.SetupMachine = machine; }
    std::int8_t SetupMachine() const { return pages_.SetupMachine; }

    // "File" > "Refresh": System Details' setup sequence, which fetches both blocks anew.
    std::function<void()> OnRefresh;
    // The file dialogs; tests put their own answers here.
    using FileDialog =
        std::function<std::string(const qy::setup::TFileDialogText&, const std::string& folder)>;
    FileDialog OpenFileDialog;
    FileDialog SaveFileDialog;

    // Shows the window modally (the setup sequence's last step).
    int ShowModal() { return exec(); }

    // TSystemSetupSeam: the function key lights while the window shows.
    bool Visible() const override { return isVisible(); }
    void SetVisible(bool on) override { setVisible(on); }

    void SectionKeyClick(qy::TQynButton* key);
    void SubSectionKeyClick(qy::TQynButton* key);
    void rgClick(TRadioGroup* group);
    void pagemClick() { pages_.pagemClick(); }
    void pagepClick() { pages_.pagepClick(); }
    void ScrollBar1Change(int position);
    void Open1Click();
    void SaveAs1Click() { pages_.SaveConfigFile(); }
    void Refresh1Click();
    void helpClick();
    void MExitClick() { close(); }

    // TSystemSetupView.
    void SetTitle(const std::string& title) override;
    void SetSetupCaption(const std::string& caption) override;
    void SetSectionKeyCaptions(const std::array<std::string, 3>& captions) override;
    void LightSectionKey(int section) override;
    void SetSubSectionKeyCaptions(const std::array<std::string, 4>& captions) override;
    void LightSubSectionKey(int key) override;
    void ShowGroup(int i, const qy::setup::TChoiceGroup& group, int selected) override;
    void HideGroup(int i) override;
    void SetScrollRange(int maximum, int pageSize) override;
    void SetScrollPosition(int position) override;
    void Message(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    std::string OpenFileName(const qy::setup::TFileDialogText& text,
                             const std::string& folder) override;
    std::string SaveFileName(const qy::setup::TFileDialogText& text,
                             const std::string& folder) override;
    std::string ReadSetupPath() override;
    void WriteSetupPath(const std::string& folder) override;

    // The window's parts, by their names.
    QStatusBar* statusbar1 = nullptr;
    std::array<QLabel*, 2> statusPanels{};
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    std::array<qy::TQynButton*, 3> SectionKeys{}; // B_Sec0 to B_Sec2
    std::array<qy::TQynButton*, 4> SubKeys{};     // B_Sub0 to B_Sub3
    std::array<TRadioGroup*, 5> Groups{};         // rg0 to rg4
    QScrollBar* ScrollBar1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void BuildMenu();
    void FormResize();
    void KeepOnDesktop();

    qy::setup::TSystemSetupPages pages_;
    bool settingScroll_ = false;
};
