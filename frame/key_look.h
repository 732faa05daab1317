#pragma once
// A key made in code as a copy of a designed key takes its look: every colour but the disabled
// fill (which keeps the new key's default), ring width, corner style, corner radius and font.
#include "frame/QynButton.h"

namespace qy {

inline void CopyKeyLook(const TQynButton& from, TQynButton& to) {
    for (int c = 0; c < TQYColors::kCount; ++c)
        if (c != TQYColors::Fill_Disabled)
            to.Colors()->SetColor(c, from.Colors()->GetColor(c));
    to.SetRingWidth(from.RingWidth());
    to.SetCornerStyle(from.CornerStyle());
    to.SetCornerRadius(from.CornerRadius());
    to.setFont(from.font());
}

} // namespace qy
