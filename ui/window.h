// Windows drawn into the frame: a plain rectangle, a framed window with the
// skin's border and wallpaper, a text window over a scrolling ring of lines,
// a pager that shows a list one page at a time, and a menu with a cursor.
// No operation is virtual: every call is bound to the class named at the
// call site. Windows read no keys; their user draws them once per frame and
// calls the stepping operations when keys are pressed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/gamefiles.h"
#include "common/shortstring.h"
#include "deffile/textlist.h"
#include "ui/skin.h"

constexpr int kTextCell = kGlyphSide;  // a character cell is a glyph, 8 by 8 pixels
constexpr int kRingLines = 32;         // lines a text window keeps
constexpr int kWindowLineLength = 40;  // characters kept of each line
constexpr std::uint8_t kDefaultTextColour = 7;
constexpr std::uint8_t kMarkerColour = 15;   // blinking markers and the menu cursor
constexpr std::uint8_t kMarkerBlinkBit = 8;  // markers show while this counter bit is set
constexpr std::uint8_t kCharMoreBelow = 31;  // arrow pointing down
constexpr std::uint8_t kCharMoreAbove = 30;  // arrow pointing up
constexpr std::uint8_t kCharCursor = 16;     // arrow pointing right
// An autosized menu grows to at most this many rows and labels of this many
// characters: the largest menu that still fits on the screen above and left
// of (310, 180), where conversations put the corner of their menus. Longer
// menus scroll; longer labels are cut when drawn.
constexpr int kMaxMenuRows = 22;
constexpr int kMaxMenuLabel = 36;

using WindowLine = ShortString<kWindowLineLength>;

// The root: a rectangle on the screen.
class Window {
 public:
  std::int32_t x = 0, y = 0;              // the interior's top-left corner, screen pixels
  std::int32_t w = 100, h = 100;          // the interior's size
  std::int32_t screenX = 0, screenY = 0;  // drawing origin, set by every draw

  // Position 0, 0 and size 100 by 100.
  Window() = default;
  // Sets the drawing origin to the position; the start of every draw.
  void PlaceOnScreen();
};

// A window with the skin's wallpaper inside and its border around.
class FramedWindow : public Window {
 public:
  const Skin* skin = &GlobalSkin;  // border and wallpaper; never null

  // A window drawn with the program-wide skin.
  FramedWindow() = default;
  // Draws wallpaper and border around the interior x .. x + w, y .. y + h.
  void Draw();
};

// A framed window that shows the last rows of a ring of 32 text lines.
class TextWindow : public FramedWindow {
 public:
  std::uint8_t textColour = kDefaultTextColour;  // palette index of the text
  std::array<WindowLine, kRingLines> lines{};    // the ring of text lines
  std::uint8_t head = 0;                         // ring index where the next added line goes
  std::uint8_t firstRow = 0;                     // ring index shown in the top text row
  std::uint8_t frameCounter = 0;                 // counts draws, wrapping; makes markers blink
  std::int32_t textX = 0, textY = 0;             // first text cell, from the drawing origin

  // An empty ring in colour 7.
  TextWindow() = default;
  // The framed draw, then the text rows; counts the draw.
  void Draw();
  // Puts the text (cut to 40 characters) at the end of the ring and scrolls
  // so that the last Rows() lines added are shown.
  void AddLine(std::string_view text);
  // Text rows: h div 8, at least 0 and at most the 32 lines of the ring.
  std::int32_t Rows() const;
  // Characters shown per row: (w - textX) div 8, at least 0, at most 40.
  std::int32_t Columns() const;
};

// A text window that shows a list page by page. It reads the list and does
// not own it: the list must outlive the window.
class PagerWindow : public TextWindow {
 public:
  const TextList* source;  // the lines paged through
  std::size_t cursor = 0;  // first line not yet shown; the list's size at the end

  // A pager at the position and size over the list; shows nothing until the
  // first NextPage.
  PagerWindow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
              const TextList& source);
  // Adds the next Rows() entries to the ring; false when none was left.
  bool NextPage();
  // The text window's draw, then the blinking marker while lines follow.
  void Draw();
};

// A text window that shows a list of choices with a cursor left of the
// chosen one. It reads the list and does not own it.
class MenuWindow : public TextWindow {
 public:
  const TextList* items;        // the choices, in order
  std::uint16_t topItem = 0;    // item shown in the top row
  std::uint16_t selected = 0;   // the chosen item, from 0
  std::uint16_t itemCount = 0;  // number of items

  // A menu over the items; with autosize it grows wide enough for the
  // longest label and high enough for every item (up to kMaxMenuLabel and
  // kMaxMenuRows). The first cell column is kept for the cursor.
  MenuWindow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const TextList& items,
             bool autosize);
  // Rewrites the rows with the items from topItem on, empty past the end.
  void Refill();
  // Moves the cursor one item down, scrolling when it leaves the rows; true
  // when it moved. Refills either way.
  bool MoveDown();
  // Moves the cursor one item up, scrolling when it leaves the rows; true
  // when it moved. Refills either way.
  bool MoveUp();
  // The text window's draw, then the blinking scroll markers and the cursor.
  void Draw();
};

// Fills x1..x2 by y1..y2 (inclusive, within the clip rectangle in force)
// with copies of the skin's wallpaper whose grid starts at (x1, y1).
void DrawWallpaper(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                   const Skin& skin);
// Draws the skin's four edges around the interior x1..x2 by y1..y2: left
// and top wholly outside it, right and bottom starting on x2 and y2.
void DrawFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               const Skin& skin);
// The wallpaper, then the frame.
void DrawWindowSkin(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                    const Skin& skin);
