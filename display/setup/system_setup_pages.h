// The logic of System Setup without its window: the sections and pages that the setup
// description file describes, paging, a choice writing and sending its byte, and the unit and
// interface configuration files. The window shows what this tells its view.
#pragma once
#include "display/setup/setup_bytes.h"
#include "display/setup/setup_description.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qy::setup {

inline constexpr int kGroupsShown = 5;

// One row of the section table: the section's name and its four sub-section keys (caption and
// header keyword).
struct TSetupSection {
    std::string name;
    std::array<std::string, 4> keyCaptions;
    std::array<std::string, 4> headers;
};
extern const std::array<TSetupSection, 3> SetupSectionTable;

// What a file dialog of the window is opened with.
struct TFileDialogText {
    std::string title;
    std::string filter;
    std::string defaultExtension;
};

// What the logic shows and asks through the window.
class TSystemSetupView {
public:
    virtual ~TSystemSetupView() = default;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetSetupCaption(const std::string& caption) = 0;
    virtual void SetSectionKeyCaptions(const std::array<std::string, 3>& captions) = 0;
    virtual void LightSectionKey(int section) = 0;
    virtual void SetSubSectionKeyCaptions(const std::array<std::string, 4>& captions) = 0;
    virtual void LightSubSectionKey(int key) = 0;
    // Group i shows the choices with the item selected (-1: none), or is hidden.
    virtual void ShowGroup(int i, const TChoiceGroup& group, int selected) = 0;
    virtual void HideGroup(int i) = 0;
    virtual void SetScrollRange(int maximum, int pageSize) = 0;
    virtual void SetScrollPosition(int position) = 0;
    virtual void Message(const std::string& text) = 0;
    virtual bool Confirm(const std::string& text) = 0;
    // The chosen file, or empty when cancelled.
    virtual std::string OpenFileName(const TFileDialogText& text, const std::string& folder) = 0;
    virtual std::string SaveFileName(const TFileDialogText& text, const std::string& folder) = 0;
    // "PATH_Setup": the folder of the configuration file last saved or loaded.
    virtual std::string ReadSetupPath() = 0;
    virtual void WriteSetupPath(const std::string& folder) = 0;
};

class TSystemSetupPages {
public:
    TSystemSetupPages(TSystemSetupView& view, std::string setupFileName);

    // 0 "Unit1", 1 "Unit2" (the unit block), 2 "IFace" (SetupMachine's interface block).
    std::uint8_t Section = 0;
    std::string SetupFileName;
    std::string SubSectionHeader;
    // The shown sub-section's groups (nothing: an empty line, a hidden group).
    std::vector<std::optional<TChoiceGroup>> Lines;
    int LastLine = -1;
    bool Busy = false;
    std::int32_t FirstLine = 0;
    std::int8_t SetupMachine = 0;

    void FormCreate();
    void FormShow();
    void UpdateSetupCaption();
    void SectionKeyClick(int tag);
    void Selectsection();
    void SubSectionKeyClick(int key);
    void LoadSubSection();
    void ShowPage();
    void rgClick(int group, int item);
    void pagemClick();
    void pagepClick();
    void ScrollBar1Change(int position);
    void SaveConfigFile();
    void LoadConfigFile();
    void FormHide();

    bool PageLoaded() const { return pageLoaded_; }
    TSetupBlock Block() const { return Section == 2 ? TSetupBlock::IFace : TSetupBlock::Unit; }

private:
    TFileDialogText SaveDialogText() const;
    TFileDialogText OpenDialogText() const;
    std::string MachineName(bool displayName) const;
    // The machine check and the operator's confirmation before a file is saved or loaded: the
    // machine's name the confirmation showed (empty for the unit block), or nothing to stop.
    std::optional<std::string> ConfirmFile(TSetupBlock block, bool displayName,
                                           const std::string& path);

    TSystemSetupView& view_;
    bool pageLoaded_ = false;
    int subSectionKey_ = 0;
};

} // namespace qy::setup
