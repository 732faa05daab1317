// The table of the 91 selectable functions: number, key caption, description and lit colour, in
// the order the chooser lists them. A selectable function number is one byte: 0 to 90 a row of
// this table, 91 to 160 nothing, 161 to 255 saved desktop number - 160.
#pragma once
#include "frame/colours.h"

#include <array>
#include <cstdint>
#include <optional>

struct FunctionEntry {
    std::uint16_t Id;
    const char* Caption;
    const char* Description;
    qy::TColor Colour;
};

inline constexpr int kFunctionCount = 91;
inline constexpr int kFirstDesktopNumber = 161;

extern const std::array<FunctionEntry, kFunctionCount> FunctionTable;

// The row whose Id is the number; empty for numbers without a row.
std::optional<int> FunctionRow(int id);
// The description a key of the number shows as its hint; empty for numbers without a row.
const char* FunctionDescription(int id);
