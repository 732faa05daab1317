// The looks of keys made in code: a copy of a designed key, and the lit look of a key.
#pragma once
#include "frame/tally_key.h"

namespace qy {

// A key made as a copy of a designed key takes its look: every colour but the disabled fill
// (which keeps the new key's default), ring width, corner style, corner radius and font.
inline void CopyKeyLook(const TQynButton& from, TQynButton& to) {
    for (int c = 0; c < TQYColors::kCount; ++c)
        if (c != TQYColors::Fill_Disabled)
            to.Colors()->SetColor(c, from.Colors()->GetColor(c));
    to.SetRingWidth(from.RingWidth());
    to.SetCornerStyle(from.CornerStyle());
    to.SetCornerRadius(from.CornerRadius());
    to.setFont(from.font());
}

// The text colour that reads on a lit fill: black on lime, white on every other fill.
constexpr TColor LitTextColour(TColor litFill) {
    return litFill == clLime ? clBlack : clWhite;
}

// A key's lit look: its lit fill and the text colour that reads on it.
inline void SetLitFill(TQynButton& key, TColor litFill) {
    key.Colors()->SetColor(TQYColors::Fill_Lit, litFill);
    key.Colors()->SetColor(TQYColors::Text_Lit, LitTextColour(litFill));
}

} // namespace qy
