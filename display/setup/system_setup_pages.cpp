// System Setup's logic: sections and pages from the setup description, paging, a choice written and
// sent, and the unit and interface configuration files saved and loaded after a confirmation.
#include "display/setup/system_setup_pages.h"

#include "display/setup/unit_config_file.h"
#include "model/QYNModelU.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace qy::setup {

// Decides what the window shows and what a choice does, with Section, SubSectionHeader, Lines and
// FirstLine as its state. A key press picks a header from this table, LoadSubSection reads that
// page's lines, and ShowPage fills five groups from FirstLine on with the bytes stored in the
// model. A choice goes the other way: rgClick finds the line behind the group and writes the
// item's number to its byte. Busy blocks rgClick while groups are filled. A row's place in the
// table is its section number, and row 2 is the interface section.
const std::array<TSetupSection, 3> SetupSectionTable = {{
    {"Unit1",
     {"Record", "Chase", "Generic", "Timecode"},
     {"unitrecord:", "unitchase:", "unitgeneric:", "unitcode:"}},
    {"Unit2", {"Input", "ADR/Auto", "", ""}, {"unitinput:", "unitauto:", "unitnone:", "unitnone:"}},
    {"IFace",
     {"Record", "Chase", "General", "Type"},
     {"ifacerecord:", "ifacechase:", "ifacegeneral:", "ifacetype:"}},
}};

namespace {

// Busy for as long as the groups are filled, whatever way the filling ends.
class BusyWhile {
public:
    // The end of the scope sets the flag to false instead of restoring it, so one such scope must
    // not run inside another.
    explicit BusyWhile(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyWhile() { busy_ = false; }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    bool& busy_;
};

std::string folderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

TSystemSetupPages::TSystemSetupPages(TSystemSetupView& view, std::string setupFileName)
    : SetupFileName(std::move(setupFileName)), view_(view) {}

void TSystemSetupPages::FormCreate() {
    // A missing file is said when a page is first wanted, so start-up never waits on it.
    std::ifstream in(SetupFileName);
    if (in)
        view_.SetTitle(ReadSetupTitle(in));
    view_.SetSectionKeyCaptions(
        {SetupSectionTable[0].name, SetupSectionTable[1].name, SetupSectionTable[2].name});
    Section = 0;
}

// A page loaded earlier keeps its place and is only filled afresh from the model. Without one, for
// instance after a refused page, the section starts again from its first key.
void TSystemSetupPages::FormShow() {
    UpdateSetupCaption();
    if (pageLoaded_)
        ShowPage();
    else
        Selectsection();
}

std::string TSystemSetupPages::MachineName(bool displayName) const {
    if (displayName) {
        std::array<char, 16> name{};
        getQY_McnIDNamePChar(SetupMachine, name.data());
        return name.data();
    }
    // Byte 0 holds the length and the text follows it: a 4 followed by "DECK" gives a string of
    // bytes 1 to 4. Even a length of 255 stays within the 256 bytes.
    std::array<std::uint8_t, 256> name{};
    getQY_McnIDName(SetupMachine, name.data());
    return std::string(name.begin() + 1, name.begin() + 1 + name[0]);
}

void TSystemSetupPages::UpdateSetupCaption() {
    const TSetupSection& row = SetupSectionTable[Section];
    std::string caption = "Setup | " + row.name;
    // The letter is the character with code 64 plus the machine number, so machine 1 is A and
    // machine 3 is C. For a machine outside the model the name stays empty and the model is not
    // asked.
    if (Section == 2)
        caption += " (" + std::string(1, static_cast<char>(64 + SetupMachine)) + ": " +
                   (SetupMachineValid(SetupMachine) ? MachineName(false) : std::string()) + ")";
    view_.SetSetupCaption(caption + " | " + row.keyCaptions[0]);
}

void TSystemSetupPages::SectionKeyClick(int tag) {
    if (tag < 0 || tag > 2 || tag == Section)
        return;
    Section = static_cast<std::uint8_t>(tag);
    Selectsection();
}

void TSystemSetupPages::Selectsection() {
    view_.LightSectionKey(Section);
    FirstLine = 0;
    view_.SetSubSectionKeyCaptions(SetupSectionTable[Section].keyCaptions);
    SubSectionKeyClick(0);
}

void TSystemSetupPages::SubSectionKeyClick(int key) {
    // An empty caption marks a key without a page, so its header "unitnone:" is never searched
    // for.
    if (key < 0 || key > 3 || SetupSectionTable[Section].keyCaptions[key].empty())
        return;
    UpdateSetupCaption();
    const std::string& header = SetupSectionTable[Section].headers[key];
    // Pressing the key of the page already shown turns to its next five lines instead of loading
    // it again. A change of section does not end here, because the first headers of the sections
    // differ.
    if (header == SubSectionHeader) {
        pagepClick();
        return;
    }
    FirstLine = 0;
    SubSectionHeader = header;
    subSectionKey_ = key;
    view_.LightSubSectionKey(key);
    LoadSubSection();
    ShowPage();
}

void TSystemSetupPages::LoadSubSection() {
    const BusyWhile busy(Busy);
    Lines.clear();
    LastLine = -1;
    std::ifstream in(SetupFileName);
    TSubSection section;
    if (!in)
        section.error = "Setup File Not found";
    else
        section = ReadSubSection(in, SubSectionHeader,
                                 std::filesystem::path(SetupFileName).filename().string());
    if (!section.error.empty()) {
        // Nothing of a refused page is shown; its key loads it afresh when pressed again.
        SubSectionHeader.clear();
        pageLoaded_ = false;
        view_.SetScrollRange(0, 1);
        view_.SetScrollPosition(0);
        for (int i = 0; i < kGroupsShown; ++i)
            view_.HideGroup(i);
        view_.Message(section.error);
        return;
    }
    Lines = std::move(section.groups);
    LastLine = static_cast<int>(Lines.size()) - 1;
    const int maximum = std::max(LastLine, 0);
    // Twelve lines give a maximum of 11 and a page of 5; three lines give 2 and 3. A page without
    // lines gives 0 and 1.
    view_.SetScrollRange(maximum, maximum <= 3 ? maximum + 1 : kGroupsShown);
    view_.SetScrollPosition(0);
    pageLoaded_ = true;
}

void TSystemSetupPages::ShowPage() {
    const BusyWhile busy(Busy);
    view_.SetScrollPosition(FirstLine);
    for (int i = 0; i < kGroupsShown; ++i) {
        const std::size_t line = static_cast<std::size_t>(FirstLine) + i;
        // A line past the end and an empty line in the file both hide their group, so the settings
        // after an empty line keep their places.
        if (line >= Lines.size() || !Lines[line]) {
            view_.HideGroup(i);
            continue;
        }
        const TChoiceGroup& group = *Lines[line];
        // A byte that cannot be read, or one that names no choice, gives -1, which stands for
        // nothing selected.
        const auto value = ReadSetupByte(Block(), SetupMachine, group.index);
        view_.ShowGroup(i, group, value ? SelectedItem(group, *value) : -1);
    }
}

void TSystemSetupPages::rgClick(int group, int item) {
    if (Busy || group < 0 || group >= kGroupsShown || FirstLine < 0)
        return;
    const std::size_t line = static_cast<std::size_t>(FirstLine) + group;
    if (line >= Lines.size() || !Lines[line] || item < 0 ||
        item >= static_cast<int>(Lines[line]->items.size()))
        return;
    WriteSetupByte(Block(), SetupMachine, Lines[line]->index, static_cast<std::uint8_t>(item));
}

void TSystemSetupPages::pagemClick() {
    FirstLine = std::max(FirstLine - kGroupsShown, 0);
    ShowPage();
}

void TSystemSetupPages::pagepClick() {
    // With 12 lines the pages start at 0, 5 and 10; the next would be 15, past LastLine 11, so
    // paging goes back to 0.
    FirstLine += kGroupsShown;
    if (FirstLine > LastLine)
        FirstLine = 0;
    ShowPage();
}

void TSystemSetupPages::ScrollBar1Change(int position) {
    FirstLine = std::clamp(position, 0, std::max(LastLine, 0));
    ShowPage();
}

void TSystemSetupPages::FormHide() {
    SendSetupClosed();
}

TFileDialogText TSystemSetupPages::SaveDialogText() const {
    if (Section == 2)
        return {"Save Machine IFace Configuration as...", "IFace Config Files (*.qyi)|*.qyi;*.QYI",
                "qyi"};
    return {"Save Unit Configuration as...", "Unit Config Files (*.qyu)|*.qyu;*.QYU", "qyu"};
}

TFileDialogText TSystemSetupPages::OpenDialogText() const {
    if (Section == 2)
        return {"Load Machine IFace Configuration",
                "IFace Config Files (*.qyi)|*.qyi;*.QYI|Unit Config Files (*.qyu)|*.qyu;*.QYU",
                "qyi"};
    return {"Load Unit Configuration",
            "Unit Config Files (*.qyu)|*.qyu;*.QYU|IFace Config Files (*.qyi)|*.qyi;*.QYI", "qyu"};
}

namespace {

std::string Confirmation(TSetupBlock block, const std::string& name, const std::string& path) {
    if (block == TSetupBlock::IFace)
        return "Machine Interface Setup:\n\nMcn:\t" + name + "\nAlias:\t" +
               AliasFromFileName(path) + "\nFile:\t" + path;
    return "Unit Setup:\n\nFile:\t" + path;
}

const std::string kNoMachine = "No machine is chosen for the interface setup.";

} // namespace

std::optional<std::string> TSystemSetupPages::ConfirmFile(TSetupBlock block, bool displayName,
                                                          const std::string& path) {
    if (block == TSetupBlock::IFace && !SetupMachineValid(SetupMachine)) {
        view_.Message(kNoMachine);
        return std::nullopt;
    }
    // For the unit block the name is empty but present, and that still means yes. Callers must
    // test for nullopt, not for an empty name.
    std::string name = block == TSetupBlock::IFace ? MachineName(displayName) : std::string();
    if (!view_.Confirm(Confirmation(block, name, path)))
        return std::nullopt;
    return name;
}

void TSystemSetupPages::SaveConfigFile() {
    const std::string path = view_.SaveFileName(SaveDialogText(), view_.ReadSetupPath());
    if (path.empty())
        return;
    const TSetupBlock block = Block();
    const auto name = ConfirmFile(block, true, path);
    if (!name)
        return;
    const TConfigBytes bytes =
        BuildConfigFile(*name, ReadSetupBlock(block, SetupMachine), SetupBlockSize(block));
    if (const std::string error = WriteConfigFile(path, bytes); !error.empty()) {
        view_.Message(error);
        return;
    }
    // Only the folder of a file written is where the next dialog starts.
    view_.WriteSetupPath(folderOf(path));
}

void TSystemSetupPages::LoadConfigFile() {
    const std::string path = view_.OpenFileName(OpenDialogText(), view_.ReadSetupPath());
    if (path.empty())
        return;
    // The folder is remembered before the file is read, so it is kept even when the file is
    // refused or the question is declined.
    view_.WriteSetupPath(folderOf(path));
    // The file, checked whole before anything is asked or written.
    const TConfigRead read = ReadConfigFile(path);
    if (!read.file) {
        view_.Message(read.error);
        return;
    }
    // The file's own kind decides the block, not the section on show, so an interface file opened
    // from a unit section still goes to SetupMachine.
    const TSetupBlock block =
        read.file->kind == TConfigKind::IFace ? TSetupBlock::IFace : TSetupBlock::Unit;
    if (!ConfirmFile(block, false, path))
        return;
    // The alias comes from the file's name, just as the confirmation showed it, and is set before
    // the block is sent.
    if (block == TSetupBlock::IFace)
        setQY_McnAlias(SetupMachine, AliasFromFileName(path).c_str());
    SendSetupBlock(block, SetupMachine, read.file->block);
}

} // namespace qy::setup
