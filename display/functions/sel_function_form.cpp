// The dispatcher's window and its function chooser: the list of functions and saved desktops, and
// assigning the chosen number to a key.
#include "display/functions/sel_function_form.h"

#include "display/functions/function_chooser.h"
#include "display/functions/sckey_form.h"
#include "frame/popup_place.h"

#include <QToolBar>
#include <QVBoxLayout>

// Runs the function chooser as a modal dialog and turns the picked row into a key's Tag.
// AssignFunction leads: it sets ChooserRow and calls exec(), on which showEvent refills the list
// and selects that row; afterwards the current row is read back as the number. The button results
// decide what follows: 1 stores the number, kResultShortcut also opens the capture dialog and
// saves the shortcut table. The dispatcher and the chooser work on the same settings.
TSelFunctionF::TSelFunctionF(TFunctionSettings& settings, TKeypadF* keypad, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      settings_(settings), dispatcher_(settings, keypad) {
    setObjectName("SelFunctionF");
    setWindowTitle("SelFunctionF");
    resize(388, 272);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    // A result of 0 or more closes the dialog with that code; a negative one gives a disabled
    // button that only fills space in the bar.
    auto button = [&](const QString& caption, int result) {
        auto* b = new QPushButton(caption, bar);
        bar->addWidget(b);
        if (result >= 0)
            connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        else
            b->setEnabled(false);
        return b;
    };
    OkButton = button("OK", 1);
    button("", -1);
    button("", -1);
    ShortcutButton = button("Kbd Shortcut", kResultShortcut);
    CancelButton = button("Cancel", 2);
    DescriptionList = new QListWidget(this);
    DescriptionList->setObjectName("DescriptionList");
    DescriptionList->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont f;
    f.setFamilies({"Courier", "Courier New", "Liberation Mono", "DejaVu Sans Mono"});
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(11);
    DescriptionList->setFont(f);
    layout->addWidget(DescriptionList, 1);
    layout->addWidget(bar);
}

void TSelFunctionF::FillFunctionList() {
    DescriptionList->clear();
    for (const std::string& line : ChooserLines(ShortcutTable, dispatcher_.GetDesktopNames()))
        DescriptionList->addItem(QString::fromStdString(line));
}

void TSelFunctionF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    qy::PlaceAtPointer(*this);
    // The list is filled before the row is chosen, since clearing it drops the current row.
    FillFunctionList();
    DescriptionList->setCurrentRow(ChooserRow);
}

void TSelFunctionF::AssignFunction(qy::TQynButton* key) {
    if (key == nullptr)
        return;
    // With "macrolock" set, a key whose Tag is 0 can still be given a function; one that has a
    // number is left alone.
    if (key->Tag() != 0 && settings_.ReadBool("macrolock"))
        return;
    // A number without a row leaves ChooserRow as it was, so the list opens where it last did.
    if (const auto row = FunctionRow(key->Tag() & 0xFF))
        ChooserRow = *row;
    const int result = exec();
    if (result != 1 && result != kResultShortcut)
        return;
    // OK with no row chosen changes nothing, as Cancel.
    const auto number = RowNumber(DescriptionList->currentRow(), DescriptionList->count());
    if (!number)
        return;
    key->SetTag(*number);
    dispatcher_.ShowFunction(key);
    // Only numbers the shortcut table holds can take a shortcut.
    if (result != kResultShortcut || capture_ == nullptr || *number >= TShortcutTable::kSize)
        return;
    // Set before exec(), because the capture dialog shows the panel text for Tag as it opens.
    capture_->Capture().Tag = ShortcutTable.Code(*number);
    if (capture_->exec() != 1)
        return;
    // A cleared capture leaves Tag 0, which stores "no shortcut" for this number.
    ShortcutTable.Set(*number, std::uint8_t(capture_->Capture().Tag & 0xFF));
    ShortcutTable.Save(settings_);
}
