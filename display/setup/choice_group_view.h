// A choice group of a setup description shown in a radio group: its byte index in the Tag, its
// choices in as many columns, its caption between two spaces and the stored value's item
// selected (-1: none). Filling it fires nothing.
#pragma once
#include "display/setup/setup_description.h"
#include "frame/radio_group.h"

void FillChoiceGroup(TRadioGroup& group, const qy::setup::TChoiceGroup& choices, int selected);
