// TOptionScr: the "Preferences" dialog. It edits the master display's and System Details'
// options and the machines System Details shows (stored by OK), sets the long-press response,
// the locked timecode colour and two fonts at once, and chooses and opens the MIDI input and
// the three MIDI outputs (acting at once). ShowPreferences puts the options password in front.
#pragma once
#include "display/options/preferences_values.h"
#include "frame/base_form.h"
#include "frame/colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <array>
#include <functional>
#include <optional>

class TQYFullDisplay;
class TMidiOutputs;

// What Preferences reaches in the master display and the platform's dialogs; an empty one does
// nothing (or, for the dialogs, cancels).
struct TOptionSeams {
    // The options password gate: true when Preferences may open.
    std::function<bool()> AskOptionsPassword;
    std::function<int()> MasterFontSize;
    std::function<void(int)> SetMasterFontSize;
    std::function<qy::TColor()> LockedColour;
    // The colour becomes the master display's locked colour and shows on its timecode at once.
    std::function<void(qy::TColor)> SetLockedColour;
    std::function<QFont()> TrackArmFont;
    std::function<void(const QFont&)> SetTrackArmFont;
    std::function<void(int ms)> SetResponse;
    std::function<void()> MasterSettingsChange;
    std::function<std::optional<qy::TColor>(qy::TColor)> ChooseColour;
    std::function<std::optional<QFont>(const QFont&)> ChooseFont;
};

class TOptionScr : public TQYForm {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    enum Page { MasterOpt = 0, DetailOpt = 1, TAOpt = 2, miditab = 3 };

    TOptionScr(TQYFullDisplay* details, TMidiOutputs* midi, QWidget* parent = nullptr);
    ~TOptionScr() override;

    TOptionSeams Seams;

    // The password gate, then the dialog modally on the page: its result, or 0 when the
    // options password was not given.
    int ShowPreferences(int page);

    void FormShow();
    void okbuttonClick();
    void ResponseClick();
    void Button2Click();
    void TAFontKClick();
    void FontClick();
    void MidiScanClick();
    void OpenInClick();
    void OpenOutClick();
    void OpenOut2Click();
    void openout3Click();
    void RestoreMidiDevices();

    // The modal result of the last showing (0 while shown).
    int ModalResult() const { return modalResult_; }
    // Ends the modal showing with a result.
    void Close(int result);

    QTabWidget* OptionTabs = nullptr;
    QPushButton* Button1 = nullptr;  // Cancel
    QPushButton* okbutton = nullptr; // OK
    // Master Display.
    QCheckBox *MOpt_OnTop, *MOpt_FrmsInPlay, *MCLable, *MasterName, *showHints, *FullMenu,
        *gotolock, *MacroLock, *Password, *CheckDisp, *LinkRec;
    QComboBox* MOpt_FSize = nullptr;
    QPushButton *TAFontK, *Button2;
    std::array<QRadioButton*, 3> Response{};
    QComboBox *SKCol, *MKRow, *MKCol, *LKrow, *LKcol, *gotoentry;
    // System Details.
    QCheckBox *DOpt_OnTop, *DOpt_FrmsInPlay, *DOpt_AlwaysShowStd, *Chk_ShowOff, *Chk_ShowRecIn,
        *Chk_ShowRecOut, *track96;
    QListWidget* DOpt_McnChkList = nullptr;
    QPushButton* Font = nullptr;
    // Midi-1.
    QComboBox *MidiInputSelect, *MidiOutputselect, *midioutput2select, *midioutput3select;
    QCheckBox *OpenIn, *OpenOut, *openout2, *openout3;
    QPushButton* MidiScan = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct MidiRow {
        QComboBox* list;
        QCheckBox* box;
        const char* nameKey;
        const char* openKey;
        int output; // 1..3, 0 for the input
    };
    void BuildMasterPage(QWidget* page);
    void BuildDetailsPage(QWidget* page);
    void BuildMidiPage(QWidget* page);
    void OpenClick(const MidiRow& row);
    void ReselectSavedDevices();
    void ShowClosedOutputs();
    void SetBox(QCheckBox* box, bool on);
    std::array<std::pair<QCheckBox*, const char*>, 10> StoredBoxes() const;
    std::array<std::pair<QComboBox*, options::TLayoutList>, 6> LayoutLists() const;

    TQYFullDisplay* details_;
    TMidiOutputs* midi_;
    std::array<MidiRow, 4> midiRows_{};
    int modalResult_ = 0;
    bool scanned_ = false;
    QEventLoop* loop_ = nullptr;
};
