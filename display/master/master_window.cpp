// The master display's layout from its timecode font size, compact mode and the part toggles.
#include "display/master/master_display.h"

#include "display/options/varispeed_form.h"
#include "display/vistrel_forms.h"
#include "frame/settings_store.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenuBar>
#include <QStatusBar>

using namespace master_layout;

namespace {

// In pixels. LayoutTop counts the upper border, so code that starts from it adds only the lower
// one.
constexpr int kBorder = 2;
// Indexed as hours, minutes, seconds, frames. Widths are measured on these fixed texts and not on
// the running time, so the labels stay in place while the digits change.
const std::array<QString, 4> kTimecodeTexts{"00:", "00:", "00.", "00"};

// A font of the given size in points as the screen of 96 dots an inch shows it, so that the
// layout is the same on every display.
QFont sizedFont(const QString& family, int points, bool bold = false) {
    QFont f(family);
    // Setting pixels instead of points keeps the screen's own resolution out of it: 48 points give
    // 48 * 96 / 72 = 64 pixels. The floor of 1 is there because Qt rejects a pixel size of zero or
    // less.
    f.setPixelSize(std::max(1, Nearest(points * 96.0 / 72.0)));
    f.setBold(bold);
    return f;
}

} // namespace

// The y at which the parts start. Without a menu it is the border alone.
int TMasterDisplay::LayoutTop() const {
    return kBorder + (MainMenu ? MainMenu->sizeHint().height() : 0);
}

// isHidden gives the part's own flag. isVisible would also be false while the window itself is not
// on screen, and the toggles would then go wrong. The part must exist, as no null check is made
// here.
bool TMasterDisplay::Shown(Part part) const {
    return !Parts[part]->isHidden();
}

void TMasterDisplay::SetShown(Part part, bool shown) {
    Parts[part]->setVisible(shown);
}

// The refresh and its details seam must be set before this is called, since both are dereferenced
// unchecked.
TDetailsSeam& TMasterDisplay::Details() const {
    return *refresh_->CurrentSeams().details;
}

// Lays out the whole window for font size n. MasterFontLayout works out the measures, using the
// lambda for the width of each label text at a trial size; the rest applies them from the timecode
// panel down. Toggles also call it with the unchanged size to lay out again after a part appears
// or goes.
void TMasterDisplay::SetMasterFontSize(int n) {
    const TFontLayout l = MasterFontLayout(n, [](int label, int size) {
        return QFontMetrics(sizedFont("Arial", size))
            .horizontalAdvance(kTimecodeTexts[static_cast<std::size_t>(label)]);
    });
    // Keeps the size the layout settled on, which need not be n, so the next smaller or bigger
    // step starts from what is on screen.
    fontSize_ = l.FontSize;
    // Stored as laid out (a size read as it stands is not written again).
    if (SettingsFile && SettingsFile->ReadInteger("Master_Size") != l.FontSize)
        SettingsFile->WriteInteger("Master_Size", l.FontSize);

    // The timecode panel: the lamps at either end, the four labels between them.
    tcpanel->resize(l.ColumnWidth, l.TcHeight);
    // The lamp stands half its own width from the left edge: a LedWidth of 24 puts it from x 12 to
    // 36.
    SysLockLed->setGeometry(l.LedWidth / 2, 0, l.LedWidth, l.TcHeight);
    SysRecLed->setGeometry(l.RecLedLeft, 0, l.LedWidth, l.TcHeight);
    const QFont tcFont = sizedFont("Arial", l.FontSize);
    QLabel* labels[] = {Hrs, Mins, Secs, Frms};
    for (std::size_t i = 0; i < 4; ++i) {
        labels[i]->setFont(tcFont);
        const QFontMetrics m(tcFont);
        labels[i]->setGeometry(l.LabelLefts[i], l.LabelTop, m.horizontalAdvance(kTimecodeTexts[i]),
                               m.height());
    }
    ColumnWidth = l.ColumnWidth;
    const int w = l.ColumnWidth;

    ErrorDisplay->setFont(sizedFont("Arial", l.ErrorFontSize));
    ErrorDisplay->resize(w, l.ErrorHeight);
    // The titles: the master name, "Machine Control" and the track-arm strip's.
    const QFont title = sizedFont("Tahoma", l.TitleFontSize, true);
    for (QWidget* label : {static_cast<QWidget*>(mastername), static_cast<QWidget*>(line_->Mlable),
                           static_cast<QWidget*>(line_->TrackArmLable)})
        label->setFont(title);
    mastername->resize(w, l.TitleHeight);
    // The key frames, then the machine-control group and the strip (key unit k).
    for (QWidget* frame : {static_cast<QWidget*>(Syskey), static_cast<QWidget*>(MacroKey),
                           static_cast<QWidget*>(LocateKey)})
        frame->setFixedWidth(w);
    SetupKeyFrames();
    line_->Layout(w, l.KeyUnit, l.TitleHeight);
    tcpanel->move(0, tcpanel->y());
    tcpanel->show();
    // Comes last because it stacks the parts by the heights they have at that moment, which the
    // steps above have just changed.
    ResizeMasterDisplay();
}

// Collects which parts are shown and how high they are, has PlaceMasterParts compute the
// positions, then moves everything and fixes the window's size. It changes no fonts, so it is
// enough when only visibility or direction changed.
void TMasterDisplay::ResizeMasterDisplay() {
    ErrorDisplay->setVisible(refresh_->ErrorLineShown());
    // A part that was never created keeps its default entry, so every index still matches its Part
    // value.
    std::array<TPartState, PartCount> states{};
    for (int p = 0; p < PartCount; ++p)
        if (QWidget* w = Parts[static_cast<std::size_t>(p)])
            states[static_cast<std::size_t>(p)] = {!w->isHidden(), w->height()};
    const bool statusBar = !StatusBarx->isHidden();
    // Taken from the size hint, so the height is known even while the bar is hidden.
    const int barHeight = StatusBarx->sizeHint().height();
    const TPlacement placed =
        PlaceMasterParts(states, ColumnWidth, Horizontal1->isChecked(), statusBar, barHeight);
    // This label's visibility is a result of the placement and is applied afterwards, whatever it
    // was before.
    if (Parts[pMlable])
        Parts[pMlable]->setVisible(placed.MlableVisible);
    // Placement results are relative to the content area; the border and menu height are added
    // here.
    const int top = LayoutTop();
    for (int p = 0; p < PartCount; ++p)
        if (QWidget* w = Parts[static_cast<std::size_t>(p)])
            w->move(kBorder + placed.Left[static_cast<std::size_t>(p)],
                    top + placed.Top[static_cast<std::size_t>(p)]);
    MainMenu->setGeometry(kBorder, kBorder, placed.ClientWidth, MainMenu->sizeHint().height());
    // The bar ends flush with the content. With top 24, ClientHeight 300 and barHeight 20 it
    // starts at 304 and ends at 324, and the window below becomes 324 + 2 = 326 high.
    StatusBarx->setGeometry(kBorder, top + placed.ClientHeight - barHeight, placed.ClientWidth,
                            barHeight);
    // The width needs both borders, the height only the lower one, because top already includes
    // the upper.
    setFixedSize(placed.ClientWidth + 2 * kBorder, top + placed.ClientHeight + kBorder);
}

// Without a settings store the keys keep their present font. Keys are numbered from 1, and a frame
// may hold fewer than kMaxKeys, hence the null check.
void TMasterDisplay::updatefont() {
    if (!SettingsFile)
        return;
    const QFont small =
        sizedFont("Arial", ClampSmallFontSize(SettingsFile->ReadInteger("smallfontsize")));
    for (TMacroKeyF* frame : {Syskey, MacroKey, LocateKey}) {
        frame->setFont(small);
        for (int n = 1; n <= TMacroKeyF::kMaxKeys; ++n)
            if (qy::TQynButton* key = frame->Key(n))
                key->setFont(small);
    }
}

// Switches between full and compact mode. The way down remembers whether the details were shown
// and hides the optional parts; the way back restores the details and lets the stored settings
// decide about the parts.
void TMasterDisplay::dominmax() {
    if (fullMode_) {
        fullMode_ = false;
        SavedDetailsVisible = Details().Visible();
        Details().SetVisible(false);
        refresh_->CurrentSeams().cueList->SetVisible(false);
        if (TVariSpeedF* variSpeed = VistrelForms().VariSpeedF)
            variSpeed->SetVisible(false);
        // SetShown stores nothing, so the operator's choices survive in the settings for the
        // return to full mode. The system keys are not in the list and stay as they were.
        for (Part p : {pMpanel, pMlable, pBasePanel, pMacroKey, pLocateKey, pMSelect})
            SetShown(p, false);
        StatusBarx->hide();
        SetMasterFontSize(fontSize_);
        return;
    }
    fullMode_ = true;
    Details().SetVisible(SavedDetailsVisible);
    QYFormSettingsChange();
}

// Flips the part, then brings the menu tick and the stored setting into line with it. The full
// layout at the end closes or opens the gap.
void TMasterDisplay::TogglePart(Part part, QAction* item, const char* key) {
    const bool shown = !Shown(part);
    SetShown(part, shown);
    item->setChecked(shown);
    if (SettingsFile)
        SettingsFile->WriteBool(key, shown);
    SetMasterFontSize(fontSize_);
}

void TMasterDisplay::TrackArmNew1Click() {
    TogglePart(pBasePanel, TrackArm1, "NewTrackArm");
}

void TMasterDisplay::Macros1Click() {
    TogglePart(pMacroKey, MacrosItem, "MKShow");
}

void TMasterDisplay::Locate1Click() {
    TogglePart(pLocateKey, LocateItem, "LKShow");
}

void TMasterDisplay::MachineSelect1Click() {
    TogglePart(pMSelect, MachineSelectItem, "MSelShow");
}

void TMasterDisplay::MachineControl1Click() {
    TogglePart(pMpanel, MachineControlItem, "MControl");
    // The keys are relit only when the panel has just appeared.
    if (Shown(pMpanel)) {
        tallyupdate();
        line_->UpdateMachineControl();
    }
}

void TMasterDisplay::System1Click() {
    TogglePart(pSyskey, SystemItem, "SKShow");
}

void TMasterDisplay::SetGpoCountdown(std::int32_t ticks) {
    refresh_->GpoCountdown = ticks;
}

void TMasterDisplay::Details1Click() {
    Details().Toggle();
    // Read back after the toggle, so the tick shows the state the details really ended in.
    Details1->setChecked(Details().Visible());
}

void TMasterDisplay::SmallerFont1Click() {
    SetMasterFontSize(fontSize_ - 1);
}

void TMasterDisplay::BiggerFont1Click() {
    SetMasterFontSize(fontSize_ + 1);
}

// The item's tick must already have changed when this runs, because ResizeMasterDisplay reads the
// direction from it.
void TMasterDisplay::Horizontal1Click() {
    ResizeMasterDisplay();
    if (SettingsFile)
        SettingsFile->WriteBool("horizontal", Horizontal1->isChecked());
}
