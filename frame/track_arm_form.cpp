// The track-arming window of one machine: its panel and keys, the machine's state shown, and the
// commands its keys send.
#include "frame/track_arm_form.h"

#include "frame/byte_bits.h"
#include "qynserver/QYNServer.h"

#include <QCloseEvent>
#include <QHBoxLayout>

namespace qy {

namespace {

constexpr TColor kRed = RGBColour(255, 0, 0);
constexpr TColor kMaroon = RGBColour(128, 0, 0);
constexpr TColor kLime = RGBColour(0, 255, 0);
constexpr TColor kGreen = RGBColour(0, 128, 0);
constexpr std::uint8_t kRecordEnable = 28, kRecordOn = 8, kRecordOff = 9;
constexpr int kKeySize = 40;

TQynButton* squareKey(QWidget* parent, const QString& caption) {
    auto* key = new TQynButton(parent);
    key->SetCaption(caption);
    key->SetCornerStyle(TQynCornerStyle::qycSquare);
    // A key size of 40 gives a key 56 pixels wide and 24 high.
    key->setFixedSize(kKeySize + 16, kKeySize / 2 + 4);
    return key;
}

// The ring keeps one colour whether the key is off or lit. The dim levels are left at their
// defaults, because SetLit only moves these keys between level 0 and level 3.
void colourKey(TQynButton& key, TColor fillLit, TColor ring) {
    TQYColors& c = *key.Colors();
    c.SetColor(TQYColors::Fill_Lit, fillLit);
    c.SetColor(TQYColors::Ring_Off, ring);
    c.SetColor(TQYColors::Ring_Lit, ring);
    c.SetColor(TQYColors::Text_Lit, clSilver);
}

} // namespace

QString TQYTrackArmForm::FormName(std::int8_t machine) {
    // Machine 3 gives "TAF03".
    return QString::asprintf("TAF%.2d", int(machine));
}

QString TQYTrackArmForm::Caption(std::int8_t machine, const QString& name) {
    qsizetype end = name.size();
    while (end > 0 && name[end - 1].isSpace())
        --end;
    // Machine 1 gives 'A', as 64 + 1 is its character code. Only trailing blanks are cut from the
    // name.
    return QString(QChar(64 + machine)) + ": " + name.left(end);
}

TQYTrackArmForm::TQYTrackArmForm(std::int8_t machine, QWidget* owner)
    : TQYForm(FormName(machine), owner), tag_(machine) {
    SetFormBorderStyle(BorderStyle::SizeableToolWindow);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QYColour(clSilver));
    setPalette(p);

    BasePanel = new QFrame(this);
    BasePanel->setFrameShape(QFrame::Box);
    BasePanel->setAutoFillBackground(true);
    BasePanel->setPalette(p);
    Led_RecEnb = squareKey(BasePanel, "Enb");
    colourKey(*Led_RecEnb, kRed, kMaroon);
    BArmAll = squareKey(BasePanel, "Arm All");
    BClearAll = squareKey(BasePanel, "Clear All");
    BClearAll->Colors()->SetColor(TQYColors::Ring_Off, clGray);
    Led_RecOff = squareKey(BasePanel, "OFF");
    colourKey(*Led_RecOff, kLime, kGreen);
    Led_RecOn = squareKey(BasePanel, "ON");
    colourKey(*Led_RecOn, kRed, kMaroon);
    auto* keys = new QHBoxLayout(BasePanel);
    keys->setContentsMargins(4, 4, 4, 4);
    // The keys are held at the top because BasePanel also stretches down behind the track panel.
    for (TQynButton* key : {Led_RecEnb, BArmAll, BClearAll, Led_RecOff, Led_RecOn})
        keys->addWidget(key, 0, Qt::AlignTop);
    keys->addStretch();
    connect(Led_RecEnb, &TQynButton::OnClick, this, [this] { Led_RecEnbClick(); });
    connect(BArmAll, &TQynButton::OnClick, this, [this] { ArmAllClick(); });
    connect(BClearAll, &TQynButton::OnClick, this, [this] { ClearAllClick(); });
    connect(Led_RecOff, &TQynButton::OnClick, this, [this] { Led_RecOffClick(); });
    connect(Led_RecOn, &TQynButton::OnClick, this, [this] { Led_RecOnClick(); });

    // The track panel is a sibling of BasePanel made after it, so it is stacked above it and gets
    // the clicks on its LEDs.
    panel_ = new TQYSysTrackPanel(this);
    QFont f("Arial", 8);
    f.setBold(true);
    panel_->setFont(f);
    QPalette pp = panel_->palette();
    pp.setColor(QPalette::Window, QYColour(clSilver));
    panel_->setPalette(pp);
    panel_->SetRingColor(clGray);
    panel_->SetShowText(true);
    panel_->SetLedWidth(28);
    panel_->SetLedHeight(20);
    panel_->SetSpacing(4);
    panel_->SetQuadGap(0);
    panel_->SetFirstRowGap(0);
    panel_->SetMaxRows(13);
    // A starting layout for the panel alone: trackConfig_ stays 0 until SetTrackConfig is called.
    panel_->SetTrackConfig(0x33);
    panel_->SetSendableBytes(kSentBytes);
    // 31 pixels down clears the key row, which takes a margin of 4 and a key height of 24 inside
    // the frame.
    panel_->move(12, 31);
    panel_->SetOnLedMouseDown([this](TQynButton& led, QMouseEvent*) { LedMouseDown(led.Tag()); });
    // The width is settled before Relayout, which keeps it and sets only the height. The second
    // figure, 5 * 60 = 300, makes room for the five keys when the panel is narrower.
    resize(std::max(panel_->x() + panel_->width() + 12, 5 * (kKeySize + 20)), height());
    Relayout();
    Loaded();
}

void TQYTrackArmForm::SetTrackConfig(std::uint8_t config) {
    trackConfig_ = config;
    panel_->SetTrackConfig(config);
    // Must follow the panel's own change, because the new window height is taken from the panel's
    // height.
    Relayout();
}

void TQYTrackArmForm::SetArming(const TQYSysTrackPanel::Arming& arming) {
    arming_ = arming;
    panel_->SetArming(arming);
}

void TQYTrackArmForm::SetRecEnable(bool on) {
    recEnable_ = on;
    Led_RecEnb->SetLit(on);
}

void TQYTrackArmForm::SetRecording(bool on) {
    recording_ = on;
    Led_RecOn->SetLit(on);
    Led_RecOff->SetLit(!on);
}

// The keys sit above the panel; the window is as high as both and keeps the width it has.
void TQYTrackArmForm::Relayout() {
    // A panel 200 high and a frame 1 wide give 200 + 32 + 2 = 234, and the panel, starting at 31,
    // ends at 231.
    BasePanel->setGeometry(0, 0, width(), panel_->height() + 32 + 2 * BasePanel->frameWidth());
    resize(width(), BasePanel->height());
}

void TQYTrackArmForm::resizeEvent(QResizeEvent* event) {
    TQYForm::resizeEvent(event);
    // Only the width follows the window; the height stays as Relayout set it.
    BasePanel->resize(width(), BasePanel->height());
}

void TQYTrackArmForm::LedMouseDown(int tag) {
    // The tag is a bit number over the arming bytes: 19 is byte 2, bit 3. Tags from 88 up belong
    // to bytes that are not sent and are ignored.
    if (tag < 0 || tag / 8 >= kSentBytes)
        return;
    // The bit is flipped in a copy of the last state passed in. arming_ and the LED stay as they
    // are until SetArming brings the new state.
    workArming_ = arming_;
    auto& byte = workArming_[static_cast<std::size_t>(tag / 8)];
    SetBit(byte, tag % 8, !BitIsSet(byte, tag % 8));
    SendArming();
}

void TQYTrackArmForm::SendArming() {
    QYServer_McnTrackArming(Machine(), workArming_.data(), kSentBytes);
}

void TQYTrackArmForm::Led_RecEnbClick() {
    // The state is flipped before sending, so the byte sent and the key shown agree: from off, the
    // key lights and 1 goes out.
    SetRecEnable(!recEnable_);
    QYServer_McnCommandWithByteData(Machine(), kRecordEnable, recEnable_ ? 1 : 0);
}

void TQYTrackArmForm::Led_RecOnClick() {
    // Nothing lights here; the ON and OFF keys change only through SetRecording.
    QYServer_McnCommand(Machine(), kRecordOn);
}

void TQYTrackArmForm::Led_RecOffClick() {
    QYServer_McnCommand(Machine(), kRecordOff);
}

// A1, A2 and V, then every track the unit takes; bytes past the sent ones keep what they hold,
// so the panel lights only what is sent.
void TQYTrackArmForm::ArmAllClick() {
    workArming_ = arming_;
    // 0x13 sets bits 0, 1 and 4, the LEDs with those tags.
    workArming_[0] = 0x13;
    for (int i = 1; i < kSentBytes; ++i)
        workArming_[static_cast<std::size_t>(i)] = 0xFF;
    // Unlike a single LED click, this shows the result at once, and the next LED click starts from
    // it.
    SetArming(workArming_);
    SendArming();
}

void TQYTrackArmForm::ClearAllClick() {
    workArming_ = arming_;
    for (int i = 0; i < kSentBytes; ++i)
        workArming_[static_cast<std::size_t>(i)] = 0;
    SetArming(workArming_);
    SendArming();
}

void TQYTrackArmForm::closeEvent(QCloseEvent* event) {
    TQYForm::closeEvent(event);
    // Ignoring the event after the base class has handled it keeps the window from closing. It is
    // only hidden, so its state and the pointers to it stay valid.
    event->ignore();
    hide();
}

} // namespace qy
