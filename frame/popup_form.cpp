// The quick popup panel: its groups of keys, their lit states from the host, and the results that
// close it.
#include "frame/popup_form.h"

#include "frame/dialog_service.h"
#include "frame/key_look.h"
#include "frame/popup_place.h"
#include "frame/settings_store.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The parent given here is provisional: group() later moves the key into its box.
qy::TQynButton* key(QWidget* parent, const QString& caption) {
    auto* k = new qy::TQynButton(parent);
    k->SetCaption(caption);
    k->setFixedSize(80, 26);
    k->SetCornerRadius(3);
    return k;
}

// The lit look of a key: a view that is on lights lime, the chosen size teal.
qy::TQynButton* litKey(qy::TQynButton* k, qy::TColor fill) {
    qy::SetLitFill(*k, fill);
    return k;
}
qy::TQynButton* viewKey(QWidget* parent, const QString& caption) {
    return litKey(key(parent, caption), qy::clLime);
}
qy::TQynButton* sizeKey(QWidget* parent, const QString& caption) {
    return litKey(key(parent, caption), qy::clTeal);
}

// A titled group of keys, `columns` to a row.
QGroupBox* group(QWidget* parent, const QString& title, std::initializer_list<qy::TQynButton*> keys,
                 int columns) {
    auto* box = new QGroupBox(title, parent);
    QPalette p = box->palette();
    // White titles stay readable on the navy panel.
    p.setColor(QPalette::WindowText, Qt::white);
    box->setPalette(p);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);
    int i = 0;
    for (qy::TQynButton* k : keys) {
        k->setParent(box);
        // Fills row by row: with 4 columns, item 4 starts row 1, so the seven view keys stand as
        // four and three.
        grid->addWidget(k, i / columns, i % columns);
        ++i;
    }
    return box;
}

} // namespace

// Builds the keys, places them in groups and then connects them. host_ is not used while
// constructing, only when the panel is shown or a key is pressed, and must be valid by then.
TPopUpF::TPopUpF(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setModal(true);
    setWindowTitle("PopUp");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, qy::QYColour(qy::clNavy));
    setPalette(p);

    VDetails = viewKey(this, "Details");
    VTrackArm = viewKey(this, "TrackArm");
    VMacros = viewKey(this, "Macro's");
    LocateV = viewKey(this, "Locate");
    VSelect = viewKey(this, "MSelect");
    VControl = viewKey(this, "MControl");
    Views9in = viewKey(this, "S9 I/P");
    OKKey = key(this, "OK");
    Preferences = key(this, "Preferences");
    Desktop = key(this, "Desktop");
    Setup = key(this, "Setup");
    BitBtn1 = key(this, "Manuals");
    Cuelist = key(this, "Cue List");
    Clear1 = key(this, "Clear");
    refreshtm = key(this, "Refresh");
    Open1 = key(this, "Open");
    Save1 = key(this, "Save");
    QynButton8 = key(this, "Save As");
    Refresh = key(this, "Refresh");
    Open2 = key(this, "Open");
    Save2 = key(this, "Save");
    SaveAs2 = key(this, "Save As");
    QynButton1 = sizeKey(this, "Large");
    QynButton3 = sizeKey(this, "Medium");
    QynButton2 = sizeKey(this, "Small");
    QynButton5 = key(this, "PgUp");
    QynButton4 = key(this, "PgDn");

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    // The window keeps the size its keys need and cannot be resized by hand.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(group(
        this, "View", {VDetails, VTrackArm, VMacros, LocateV, VSelect, VControl, Views9in}, 4));
    column->addWidget(group(this, "TrackMap", {Clear1, refreshtm, Open1, Save1, QynButton8}, 5));
    column->addWidget(group(this, "Offsets", {Refresh, Open2, Save2, SaveAs2}, 5));
    column->addWidget(
        group(this, "Size", {QynButton1, QynButton3, QynButton2, QynButton5, QynButton4}, 5));
    column->addWidget(
        group(this, QString(), {OKKey, Preferences, Desktop, Setup, BitBtn1, Cuelist}, 6));

    // These keys act on the press, not on the release. All lights are then read back from the
    // host, so a key shows what the host did and not what was asked. The member pointer is copied
    // into the connection, as this helper ends with the constructor.
    const auto onDown = [this](qy::TQynButton* k, auto action) {
        connect(k, &qy::TQynButton::OnMouseDown, this, [this, action] {
            (host_->*action)();
            ShowViewStates();
        });
    };
    onDown(VDetails, &TPopUpHost::Details1Click);
    onDown(VTrackArm, &TPopUpHost::TrackArmNew1Click);
    onDown(VMacros, &TPopUpHost::Macros1Click);
    onDown(LocateV, &TPopUpHost::Locate1Click);
    onDown(VSelect, &TPopUpHost::MachineSelect1Click);
    onDown(VControl, &TPopUpHost::MachineControl1Click);
    // This key acts on the full click and refreshes only its own light.
    connect(Views9in, &qy::TQynButton::OnClick, this, [this] {
        host_->ToggleNinePin();
        Views9in->SetLit(host_->NinePinVisible());
    });
    // done() closes the panel and hands the number to whoever ran it, which tells the caller what
    // to open next.
    const auto closes = [this](qy::TQynButton* k, int result) {
        connect(k, &qy::TQynButton::OnClick, this, [this, result] { done(result); });
    };
    closes(OKKey, qy::mrOk);
    closes(Preferences, kResultPreferences);
    closes(Desktop, kResultDesktop);
    closes(Setup, kResultSetup);
    // The host acts before the panel closes, and the caller just sees an ordinary OK.
    connect(BitBtn1, &qy::TQynButton::OnClick, this, [this] {
        host_->Manuals1Click();
        done(qy::mrOk);
    });
    connect(Cuelist, &qy::TQynButton::OnClick, this, [this] {
        host_->ToggleCueList();
        done(kResultCueList);
    });
    // The host receives an item number given by the order of this list, not by the order on
    // screen: Refresh is 0, Open 1, Save 2, Save As 3, and Clear is 4 although it stands first in
    // the box. Reordering the list changes what the keys do. The panel stays open.
    int item = 0;
    for (qy::TQynButton* k : {refreshtm, Open1, Save1, QynButton8, Clear1})
        connect(k, &qy::TQynButton::OnClick, this, [this, i = item++] { host_->TrackMapItem(i); });
    // The numbering starts again at 0 for the offsets, from Refresh at 0 to Save As at 3. Each
    // connection keeps its own copy of the number.
    item = 0;
    for (qy::TQynButton* k : {Refresh, Open2, Save2, SaveAs2})
        connect(k, &qy::TQynButton::OnClick, this, [this, i = item++] { host_->OffsetsItem(i); });
    // The second numbers have to agree with the limits in ShowSizeStates: 60 lights Large, 40
    // Medium and 20 Small.
    connect(QynButton1, &qy::TQynButton::OnMouseDown, this, [this] { Size(13, 60); });
    connect(QynButton3, &qy::TQynButton::OnMouseDown, this, [this] { Size(9, 40); });
    connect(QynButton2, &qy::TQynButton::OnMouseDown, this, [this] { Size(8, 20); });
    connect(QynButton5, &qy::TQynButton::OnClick, this, [this] { Bigger(); });
    connect(QynButton4, &qy::TQynButton::OnClick, this, [this] { Smaller(); });
    // Page Up and Page Down work as the PgUp and PgDn keys while the panel is the active window.
    auto* up = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    connect(up, &QShortcut::activated, this, [this] { Bigger(); });
    auto* down = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(down, &QShortcut::activated, this, [this] { Smaller(); });
}

// Takes every light from the host and keeps no state of its own, so changes made elsewhere show at
// the next call. It runs when the panel is shown and after each view key that acts on the press.
void TPopUpF::ShowViewStates() {
    VDetails->SetLit(host_->DetailsVisible());
    VTrackArm->SetLit(host_->TrackArmShown());
    LocateV->SetLit(host_->LocateShown());
    VMacros->SetLit(host_->MacrosShown());
    VSelect->SetLit(host_->MachineSelectShown());
    VControl->SetLit(host_->MachineControlShown());
    Views9in->SetLit(host_->NinePinVisible());
    ShowSizeStates();
    host_->tallyupdate();
}

// The three ranges meet without gap or overlap, so exactly one size key is lit. Going from 20 to
// 21 with PgUp moves the light from Small to Medium.
void TPopUpF::ShowSizeStates() {
    const int s = host_->MasterFontSize();
    QynButton2->SetLit(s <= 20);
    QynButton1->SetLit(s >= 60);
    QynButton3->SetLit(s > 20 && s < 60);
}

// Without a SettingsFile the size is not stored, but the host is still told to update its font.
void TPopUpF::SetSmallFontSize(int n) {
    if (SettingsFile)
        SettingsFile->WriteInteger("smallfontsize", n);
    host_->updatefont();
}

// The lights come last because they are worked out from the master size the host reports back, not
// from the number passed in.
void TPopUpF::Size(int small, int master) {
    SetSmallFontSize(small);
    host_->SetMasterFontSize(master);
    ShowSizeStates();
}

// The step starts from the hours' font size and the result is set as the master size. The small
// font size is not touched, unlike in Size.
void TPopUpF::Bigger() {
    host_->SetMasterFontSize(host_->HrsFontSize() + 1);
    ShowSizeStates();
}

void TPopUpF::Smaller() {
    host_->SetMasterFontSize(host_->HrsFontSize() - 1);
    ShowSizeStates();
}

// The lights and the size are settled before the panel is placed, so that it is placed with its
// final size, and all of this comes before the base class handles the event.
void TPopUpF::showEvent(QShowEvent* event) {
    ShowViewStates();
    adjustSize();
    qy::PlaceAtPointer(*this);
    QDialog::showEvent(event);
}

void TPopUpF::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // A disabled entry serves as the menu's heading.
    menu.addAction("Size")->setEnabled(false);
    // The text after the tab is only shown beside the entry; the keys themselves work through the
    // shortcuts made in the constructor.
    menu.addAction("Bigger\tPgUp", this, [this] { Bigger(); });
    menu.addAction("Smaller\tPgDn", this, [this] { Smaller(); });
    // exec waits until the menu closes, so the menu can live on the stack while its actions run.
    menu.exec(event->globalPos());
}
