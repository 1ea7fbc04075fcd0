// The engine's presentation of conversations: a pager window for text and
// a menu window for choices, drawn over a frozen copy of the game scene.
#pragma once

#include <cstdint>

#include "deffile/textlist.h"

// Shows the lines page by page at the bottom of the screen; Enter or Ctrl
// turns a page.
void ShowTextInWindow(const TextList& lines);
// The characters of a text line that the pager shows; a longer line is
// cut there.
std::int32_t PagerColumns();
// Offers the items in a menu above the bottom right corner; Up and Down move
// the cursor, Enter or Ctrl chooses. Returns the chosen item's number from 1.
std::uint8_t ChooseInWindow(const TextList& items);
