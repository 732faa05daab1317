// Operator errors reported through the unit: every client's error line shows the unit's text for
// the number.
#pragma once
#include <cstdint>

// Reports operator error n through the unit, so that every client's error line shows its text.
void ReportOperatorError(std::uint8_t n);
