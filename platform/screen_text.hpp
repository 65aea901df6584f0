// The screen as text, for a person or a test to read: the characters of the video memory
// as UTF-8 and its colours as hex digits.
#pragma once

#include <string>
#include <vector>

#include "platform/video_memory.hpp"

namespace vorlane {

// The bytes of text row `row` from `column`, `width` long (the whole row by default).
std::string rowBytes(const VideoMemory& screen, int row, int column = 1, int width = VideoMemory::kColumns);
// The characters of the block of `height` rows and `width` columns from (row, column), one
// string per row, as UTF-8.
std::vector<std::string> blockText(const VideoMemory& screen, int row, int column, int height, int width);
// The same block as colour codes: two hex digits a cell, foreground then background, the
// cells separated by blanks.
std::vector<std::string> blockColours(const VideoMemory& screen, int row, int column, int height, int width);
// The whole text screen: one numbered line per row, characters as UTF-8, then a second
// block of numbered lines of colour codes.
std::string toText(const VideoMemory& screen);
// The 40x25 characters written in graphics mode, '.' where none is, one numbered line a row.
std::string graphicsToText(const VideoMemory& screen);

}  // namespace vorlane
