// The cue grid as plain data: a title row and one row per cue, 12 columns shown and a 13th that
// carries the row's own number. It is the working copy of the records that editing changes; the
// window shows it. The current row and the selected block of rows are kept here too.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace cuecol {
inline constexpr int Name = 0, Star = 1, In = 2, InFeet = 3, Out = 4, Event = 5, Flag = 6,
                     Mark1 = 7, Mark4 = 10, Comment = 11, RowNumber = 12;
inline constexpr int Shown = 12;
} // namespace cuecol

class TCueGrid {
public:
    using Row = std::array<std::string, cuecol::Shown + 1>;
    static const Row& Titles();

    TCueGrid();

    int RowCount() const { return static_cast<int>(rows_.size()); }
    // At least the title row; new rows are empty.
    void SetRowCount(int count);
    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, std::string text);
    const Row& RowAt(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    Row& RowAt(int row) { return rows_.at(static_cast<std::size_t>(row)); }
    void InsertRow(int before);
    void EmptyCueRows();

    // The current row (0 when the grid has no cue row) and the selected block around it.
    int CurrentRow() const { return row_; }
    int SelTop() const { return selTop_; }
    int SelBottom() const { return selBottom_; }
    // Makes row the current row and the selection; a row outside the cue rows is brought in.
    // OnSelect runs after every such move.
    void SetRow(int row, bool notify = true);
    // Tells the window that cells changed (after a batch of RowAt writes).
    void Changed() const;
    void SetSelection(int top, int bottom);

    std::function<void()> OnSelect;
    // A cell or the row count changed (the window redraws).
    std::function<void()> OnChange;

private:
    std::vector<Row> rows_;
    int row_ = 0, selTop_ = 0, selBottom_ = 0;
};
