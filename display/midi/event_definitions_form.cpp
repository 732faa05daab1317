// The general-purpose output event window: its grid, the comment prompt, OK, Cancel and the test
// key, and the keypad entry it uses.
#include "display/midi/event_definitions_form.h"

#include "frame/dialog_service.h"
#include "frame/grid_column_fit.h"
#include "frame/keypad_form.h"
#include "model/QYNModelU.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

constexpr int kFontSize = 10;
constexpr int kCommentWidth = 520;

std::string promptComment(QWidget* form, const std::string& current) {
    return qy::ShowStringDlg(form, qy::dtDefault, "Edit comment", QString(),
                             QString::fromStdString(current))
        .toStdString();
}

} // namespace

Teventf::Teventf(TEventKeypad& keypad, TEventDefinitions::Sender send, QWidget* parent)
    : QWidget(parent) {
    // The definitions must exist before FormCreate(), which loads and shows them. They hold a
    // reference to store_, which is declared before defs_ and so outlives them. The standard is
    // asked for at each use rather than kept, so a change of the generator's rate shows at the
    // next redraw.
    defs_ = std::make_unique<TEventDefinitions>(
        store_, keypad, [] { return getQY_McnStandard(-1); },
        [this](const std::string& current) { return promptComment(this, current); },
        std::move(send));
    FormCreate();
}

Teventf::~Teventf() = default;

void Teventf::FormCreate() {
    setWindowTitle("Events");
    Grid1 =
        new QTableWidget(TEventDefinitions::kDefinitions + 1, TEventDefinitions::kColumns, this);
    QFont font("Arial");
    font.setPointSize(kFontSize);
    Grid1->setFont(font);
    // The headers' own minimum section size would otherwise keep narrow columns, such as the
    // 15-pixel triggers, from taking their set width.
    Grid1->horizontalHeader()->setMinimumSectionSize(1);
    Grid1->verticalHeader()->setMinimumSectionSize(1);
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setTextElideMode(Qt::ElideNone); // texts wider than their column are cut, not elided
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    const int s = kFontSize;
    // Starting widths in pixels, as multiples of the font size. With size 10 they are 40, 50, 50,
    // 20, four times 15, and 520 for the comment: 740 in all before any column is widened.
    std::array<int, TEventDefinitions::kColumns> widths{
        4 * s, 5 * s, 5 * s, 2 * s, s + s / 2, s + s / 2, s + s / 2, s + s / 2, kCommentWidth};
    // A heading wider than its share of the font widens its column.
    for (int c = 0; c < TEventDefinitions::kColumns; ++c) {
        int& w = widths[static_cast<std::size_t>(c)];
        // w is a reference into widths, so the widened value also enters the sum that sizes the
        // grid below.
        w = qy::ColumnWidthToShow(*Grid1, w, {QString::fromLatin1(TEventDefinitions::Headings[c])});
        Grid1->setColumnWidth(c, w);
    }
    const int rowHeight = QFontMetrics(font).height() + 6;
    for (int r = 0; r <= TEventDefinitions::kDefinitions; ++r)
        Grid1->setRowHeight(r, rowHeight);
    // Every cell gets its item here, headings included, because ShowCells() sets texts through
    // item(r, c) without testing for null. The table owns the items once they are set.
    for (int r = 0; r <= TEventDefinitions::kDefinitions; ++r)
        for (int c = 0; c < TEventDefinitions::kColumns; ++c) {
            auto* item = new QTableWidgetItem;
            // Enabled but not selectable. A click here still reaches Grid1MouseDown(), where
            // EditCell() turns down row 0 and column 0.
            if (r == 0 || c == 0) {
                // The fixed row and column.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            }
            // The five trigger columns, whose cells hold a single "*" or a blank.
            if (c >= 3 && c <= 7)
                item->setTextAlignment(Qt::AlignCenter);
            Grid1->setItem(r, c, item);
        }
    // The scroll bars are off, so the grid must be exactly as large as its cells plus the frame on
    // both sides; anything beyond that size could not be scrolled to.
    int width = 2 * Grid1->frameWidth();
    for (int w : widths)
        width += w;
    Grid1->setFixedSize(width, rowHeight * (TEventDefinitions::kDefinitions + 1) +
                                   2 * Grid1->frameWidth());
    connect(Grid1, &QTableWidget::cellClicked, this, &Teventf::Grid1MouseDown);

    kok = new QPushButton("OK", this);
    kcancel = new QPushButton("Cancel", this);
    Button1 = new QPushButton("Button1", this);
    connect(kok, &QPushButton::clicked, this, &Teventf::kokClick);
    connect(kcancel, &QPushButton::clicked, this, &Teventf::kcancelClick);
    connect(Button1, &QPushButton::clicked, this, &Teventf::Button1Click);
    auto* keys = new QHBoxLayout;
    keys->addWidget(Button1);
    keys->addStretch();
    keys->addWidget(kok);
    keys->addWidget(kcancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Grid1);
    column->addLayout(keys);
    // Ties the window to the size its layout asks for, so the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Comes last because ShowCells() needs the items made above. The current cell then starts on
    // the offset of definition 1.
    defs_->Load();
    ShowCells();
    Grid1->setCurrentCell(1, 1);
}

// Rewrites the texts of all cells and keeps the items, so colours, alignment and the current cell
// stay.
void Teventf::ShowCells() {
    for (int r = 0; r <= TEventDefinitions::kDefinitions; ++r)
        for (int c = 0; c < TEventDefinitions::kColumns; ++c)
            Grid1->item(r, c)->setText(QString::fromStdString(defs_->Cell(r, c)));
}

void Teventf::showEvent(QShowEvent* event) {
    // The texts follow the generator's frame rate of the moment; the frames stay as they are.
    ShowCells();
    QWidget::showEvent(event);
}

// A false result means that nothing was editable there or the keypad was aborted, so the texts
// still hold and no redraw is needed.
void Teventf::Grid1MouseDown(int row, int column) {
    if (defs_->EditCell(row, column))
        ShowCells();
}

void Teventf::kokClick() {
    defs_->Save();
    hide();
}

// Reading the store again drops the edits made since the last OK. The window is only hidden, so
// the cells must be redrawn to match before it is shown again.
void Teventf::kcancelClick() {
    defs_->Load();
    ShowCells();
    hide();
}

void Teventf::Button1Click() {
    defs_->sendgpodef();
}

// The keypad window is shared between calls, so caption, timecode, caret, standard and command are
// all set anew before each entry. exec() blocks until the keypad closes; its Timecode then holds
// the entered text.
std::optional<std::string> TKeypadEvents::EditTimecode(const std::string& caption,
                                                       const std::string& timecode, int entryPos,
                                                       std::uint8_t standard) {
    keypad_.setWindowTitle(QString::fromStdString(caption));
    keypad_.Timecode = timecode;
    keypad_.SetEntryPos(entryPos);
    keypad_.setstandard(standard);
    keypad_.Command = 0;
    // Any result other than OK counts as aborted, whatever the keypad's Timecode holds by then.
    if (keypad_.exec() != TKeypadF::kResultOk)
        return std::nullopt;
    return keypad_.Timecode;
}
