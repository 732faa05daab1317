// The one table from Qt keys to the Windows virtual-key codes in which keys are stored (the
// setting "shortcuts"). A key without a code gives 0.
#pragma once
#include <Qt>
#include <cstdint>

namespace qy {

std::uint16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace qy
