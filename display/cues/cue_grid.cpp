// The cue grid's title row, its rows and cells, and the current row and selection kept within the
// cue rows.
#include "display/cues/cue_grid.h"

#include <algorithm>

// Keeps the cue rows under a title row that stays at row 0, so RowCount is at least 1. Resizing
// and row moves hold the current row and the selection within the cue rows. SetCell and size
// changes report through OnChange, SetRow through OnSelect.
const TCueGrid::Row& TCueGrid::Titles() {
    static const Row titles = {"Cue", "*", "In TC", "In Feet", "Out TC",  "Event TC", "Flag",
                               "1",   "2", "3",     "4",       "Comment", ""};
    return titles;
}

TCueGrid::TCueGrid() : rows_{Titles()} {}

void TCueGrid::Changed() const {
    if (OnChange)
        OnChange();
}

void TCueGrid::SetRowCount(int count) {
    rows_.resize(static_cast<std::size_t>(std::max(count, 1)));
    rows_[0] = Titles();
    // With row 8 current and rows 6 to 9 selected, a count of 6 leaves row 5 as current row and
    // selection; a count of 1 leaves all three at 0.
    const int last = RowCount() - 1;
    if (row_ > last)
        row_ = last;
    if (row_ < 1 && last >= 1)
        row_ = 1;
    selTop_ = std::min(selTop_, row_);
    selBottom_ = std::min(selBottom_, last);
    if (selTop_ < 1 || selBottom_ < selTop_)
        selTop_ = selBottom_ = row_;
    Changed();
}

const std::string& TCueGrid::Cell(int col, int row) const {
    // Static, so the reference returned for a cell outside the grid stays valid.
    static const std::string none;
    if (row < 0 || row >= RowCount() || col < 0 || col > cuecol::RowNumber)
        return none;
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TCueGrid::SetCell(int col, int row, std::string text) {
    if (row < 1 || row >= RowCount() || col < 0 || col > cuecol::RowNumber)
        return;
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(text);
    Changed();
}

void TCueGrid::InsertRow(int before) {
    // RowCount() itself is allowed and appends. The current row and selection keep their numbers.
    before = std::clamp(before, 1, RowCount());
    rows_.insert(rows_.begin() + before, Row{});
    Changed();
}

void TCueGrid::EmptyCueRows() {
    for (std::size_t r = 1; r < rows_.size(); ++r)
        rows_[r] = Row{};
    Changed();
}

void TCueGrid::SetRow(int row, bool notify) {
    if (RowCount() < 2)
        return;
    row_ = std::clamp(row, 1, RowCount() - 1);
    selTop_ = selBottom_ = row_;
    if (notify && OnSelect)
        OnSelect();
}

void TCueGrid::SetSelection(int top, int bottom) {
    if (RowCount() < 2)
        return;
    // The ends may come in either order: 7 and 3 select rows 3 to 7.
    selTop_ = std::clamp(std::min(top, bottom), 1, RowCount() - 1);
    selBottom_ = std::clamp(std::max(top, bottom), 1, RowCount() - 1);
}
