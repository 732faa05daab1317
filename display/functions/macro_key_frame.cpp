// The key frame: making and laying out its keys, loading and saving their numbers or locate points,
// relighting them, and a click or right click on a key.
#include "display/functions/macro_key_frame.h"

#include "display/functions/function_keys.h"
#include "display/functions/macro_key_layout.h"
#include "display/master/master_display_values.h"
#include "frame/hint.h"
#include "frame/key_look.h"
#include "frame/keypad_entry.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"
#include "tcode/qyntcode.h"

#include <QFontInfo>

using qy::TQYColors;
using qy::TQynButton;

namespace {

// Keeps a row of keys whose meaning depends on the mode: in the function modes a key's Tag is its
// data, in locate mode its caption is. SetupKeys must come before use; it makes missing keys,
// places them and then loads their data from the settings. Clicks and right clicks arrive through
// the signals joined in Wire, and split by mode into calls to FunctionKeys() or a locate command.
// Keys are numbered from 1 and made without gaps, which the load and save loops rely on.
constexpr std::uint8_t kLocateCommand = 32;

// Key 7 is kept as "Locate7", whatever the frame's own name.
std::string locateKey(int n) {
    return "Locate" + std::to_string(n);
}

// The full position of machine m as timecode text in its standard.
std::string positionText(std::int8_t m) {
    // Byte 0 receives the length and the characters follow, so 12 bytes hold 11 characters such as
    // "01:02:03:04"; the length is capped to stay inside the array.
    std::array<std::uint8_t, 12> text{};
    frms2str(getQY_McnPosition(m), getQY_McnStandard(m), text.data());
    const std::size_t length = std::min<std::size_t>(text[0], text.size() - 1);
    return std::string(reinterpret_cast<const char*>(text.data() + 1), length);
}

} // namespace

// Makes key 1 at once, so that a window can style MKey before SetupKeys copies its look to the
// others.
TMacroKeyF::TMacroKeyF(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    qy::SetHint(*this, "Right Click to Define Macro");
    MKey = new TQynButton(this);
    MKey->SetCaption("M1");
    MKey->SetTag(0);
    Wire(MKey);
    keys_[1] = MKey;
}

// Captions of narrow keys are drawn smaller rather than cut.
void TMacroKeyF::Wire(TQynButton* key) {
    key->SetFitCaption(true);
    connect(key, &TQynButton::OnClick, this, &TMacroKeyF::MKeyClick);
    connect(key, &TQynButton::OnRightClick, this, &TMacroKeyF::MKeyRightClick);
    connect(key, &TQynButton::OnUpdTimer, this, &TMacroKeyF::KeyUpdTimer);
}

TQynButton* TMacroKeyF::Key(int n) const {
    return n >= 1 && n <= kMaxKeys ? keys_[std::size_t(n)] : nullptr;
}

void TMacroKeyF::SetupKeys(int columns, int rows, std::uint8_t mode) {
    move(0, y());
    // An unknown mode becomes macro mode, which also keeps the prefix lookup in CreateKey in
    // range. It must be set before keys are made.
    mode_ = mode <= kLocate ? mode : std::uint8_t{kMacro};
    const TMacroKeyLayout shape = MacroKeyShape(columns, rows);
    rows_ = shape.Rows;
    columns_ = shape.Columns;
    count_ = shape.Count;
    if (!keys_[1]) {
        MKey = new TQynButton(this);
        Wire(MKey);
        keys_[1] = MKey;
    }
    for (int n = 2; n <= count_; ++n) {
        CreateKey(n);
        keys_[std::size_t(n)]->show();
    }
    keys_[1]->show();
    LayoutKeys(3);
    // Surplus keys from a larger earlier set-up are hidden, not deleted, and still take part in
    // loading and saving.
    for (int n = count_ + 1; n <= kMaxKeys; ++n)
        if (keys_[std::size_t(n)])
            keys_[std::size_t(n)]->hide();
    LoadKeys();
}

void TMacroKeyF::CreateKey(int n) {
    if (keys_[std::size_t(n)])
        return;
    auto* key = new TQynButton(this);
    static constexpr char kPrefix[] = {'M', 'S', 'L'};
    key->SetCaption(QString(QChar(kPrefix[mode_])) + QString::number(n));
    key->SetTag(n);
    // The look is copied only when a key is made; later changes to MKey do not reach existing
    // keys.
    qy::CopyKeyLook(*MKey, *key);
    Wire(key);
    keys_[std::size_t(n)] = key;
}

void TMacroKeyF::LayoutKeys(int margin) {
    const TMacroKeyLayout l =
        LayoutMacroKeys(width(), columns_, rows_, margin, QFontInfo(font()).pixelSize(), rowGap_);
    // Fixing the height can bring a resize event and so a nested layout; the height does not
    // depend on itself, so that pass sets the same value and ends.
    setFixedHeight(l.FrameHeight);
    if (!keys_[1])
        return;
    for (int n = 1; n <= l.Count; ++n) {
        TQynButton* key = keys_[std::size_t(n)];
        if (!key)
            continue;
        const TMacroKeyRect& r = l.Keys[std::size_t(n - 1)];
        key->setFont(font());
        key->setGeometry(r.Left, r.Top, r.Width, r.Height);
    }
}

void TMacroKeyF::FrameResize() {
    LayoutKeys(3);
}

void TMacroKeyF::SetRowGap(int pixels) {
    rowGap_ = std::max(pixels, 0);
    LayoutKeys(3);
}

void TMacroKeyF::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FrameResize();
}

void TMacroKeyF::LoadKeys() {
    if (!SettingsFile)
        return;
    SettingsFile->ReadBytes(SettingsName(), saved_);
    for (int n = 1; n <= kMaxKeys && keys_[std::size_t(n)]; ++n) {
        TQynButton* key = keys_[std::size_t(n)];
        if (mode_ == kLocate) {
            key->SetCaption(QString::fromStdString(SettingsFile->ReadString(locateKey(n))));
        } else {
            // The Tag goes first, because ShowFunction takes the face from it.
            key->SetTag(saved_[std::size_t(n - 1)]);
            FunctionKeys().ShowFunction(key);
        }
    }
}

void TMacroKeyF::SaveKeys() {
    if (!SettingsFile)
        return;
    // Slots without a made key keep the bytes loaded earlier, so a frame of 8 keys does not erase
    // numbers 9 to 24. In locate mode the loaded bytes go back unchanged.
    if (mode_ != kLocate)
        for (int n = 1; n <= kMaxKeys && keys_[std::size_t(n)]; ++n)
            saved_[std::size_t(n - 1)] = static_cast<std::uint8_t>(keys_[std::size_t(n)]->Tag());
    SettingsFile->WriteBytes(SettingsName(), saved_);
    const std::array<std::uint8_t, 100> shortcuts = FunctionKeys().ShortcutTable();
    SettingsFile->WriteBytes("shortcuts", shortcuts);
}

void TMacroKeyF::UpdTallies() {
    if (mode_ == kLocate)
        return;
    for (int n = 1; n <= count_; ++n)
        if (TQynButton* key = Key(n); key && !key->isHidden())
            FunctionKeys().qykeytally(key);
}

// Deletes at once, so it must not run from a key's own signal. SetupKeys can make the keys again.
void TMacroKeyF::FreeKeys() {
    for (auto& key : keys_) {
        delete key;
        key = nullptr;
    }
    MKey = nullptr;
}

void TMacroKeyF::MKeyClick(TQynButton* key) {
    if (mode_ != kLocate) {
        FunctionKeys().qykeyclick(key);
        return;
    }
    const std::string text = key->Caption().toStdString();
    // Only a complete timecode of the selected machine's standard is sent.
    if (!TKeypadEntry::FirstBadPosition(text, getQY_McnStandard(SelectedMcn)))
        QYServer_McnCommandWithTC(SelectedMcn, kLocateCommand, text.c_str());
}

void TMacroKeyF::MKeyRightClick(TQynButton* key) {
    if (mode_ != kLocate) {
        FunctionKeys().AssignFunction(key);
        SaveKeys();
        return;
    }
    if (!SettingsFile)
        return;
    const int n = [&] {
        for (int i = 1; i <= kMaxKeys; ++i)
            if (keys_[std::size_t(i)] == key)
                return i;
        return 0;
    }();
    if (n == 0)
        return;
    // Keys up to this product open the keypad and later ones capture: 2 times 5 lets keys 1 to 10
    // be typed, while key 11 captures. A zero makes every key capture.
    const int keypadKeys =
        SettingsFile->ReadInteger("Locatelock") * SettingsFile->ReadInteger("LKCol");
    std::string text;
    if (n > keypadKeys) {
        // A capture: the selected machine's whole position, frames included.
        text = positionText(SelectedMcn);
    } else {
        if (SettingsFile->ReadBool("gotolock"))
            return;
        const std::string caption = key->Caption().toStdString();
        // On Abort the old caption is kept and simply written back.
        text = FunctionKeys().EnterTimecode("Enter Locate Point", caption).value_or(caption);
    }
    key->SetCaption(QString::fromStdString(text));
    SettingsFile->WriteString(locateKey(n), text);
}
