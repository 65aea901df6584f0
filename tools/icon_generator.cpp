// Draws the game's icon at build time: the king of hearts exactly as the game paints it,
// its 7x7 text cells rendered with the 8x8 font and the text colours, on a transparent
// square. Writes one PNG per size through libpng: icon_generator OUTPUT_DIR SIZE...
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "display/card_drawing.hpp"
#include "platform/fonts.hpp"
#include "platform/palette.hpp"
#include "platform/virtual_console.hpp"

namespace {

constexpr int kCardCells = 7;
constexpr int kGlyph = 8;
constexpr int kBaseSize = 64;  // the 56-pixel card with a 4-pixel margin all round
constexpr int kMargin = (kBaseSize - kCardCells * kGlyph) / 2;
constexpr std::uint8_t kTransparent = 0;  // palette index; text colour n is index n + 1

// Palette indexes of the base-size picture, row by row.
std::vector<std::uint8_t> renderCard() {
  vorlane::VirtualConsole console;
  vorlane::Game game(console);
  setUpGameTexts(game.state);
  vorlane::drawCard(game, 1, 1, 13, 1);

  std::vector<std::uint8_t> pixels(kBaseSize * kBaseSize, kTransparent);
  for (int row = 1; row <= kCardCells; ++row) {
    for (int column = 1; column <= kCardCells; ++column) {
      const vorlane::Cell& cell = console.cell(row, column);
      for (int y = 0; y < kGlyph; ++y) {
        const std::uint8_t bits = vorlane::fonts::kCga8x8[cell.ch][y];
        for (int x = 0; x < kGlyph; ++x) {
          const bool ink = (bits >> (7 - x)) & 1;
          const int px = kMargin + (column - 1) * kGlyph + x;
          const int py = kMargin + (row - 1) * kGlyph + y;
          pixels[py * kBaseSize + px] = static_cast<std::uint8_t>((ink ? cell.fg : cell.bg) + 1);
        }
      }
    }
  }
  return pixels;
}

// Writes an 8-bit indexed PNG of the base picture scaled by whole pixels to `size`, at
// libpng's strongest compression; false when it cannot be written.
bool writePng(const std::vector<std::uint8_t>& base, int size, const std::string& path) {
  // Everything with a destructor lives outside the part that libpng may leave by longjmp.
  std::vector<png_color> colours(1, png_color{0, 0, 0});  // index 0: transparent
  for (const vorlane::palette::Rgb& rgb : vorlane::palette::kText) colours.push_back(png_color{rgb.r, rgb.g, rgb.b});
  const png_byte alpha[1] = {0};
  std::vector<png_byte> row(static_cast<std::size_t>(size));
  const int scale = size / kBaseSize;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  png_set_tRNS(png, info, alpha, 1, nullptr);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) row[x] = base[(y / scale) * kBaseSize + x / scale];
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: icon_generator OUTPUT_DIR SIZE...\n";
    return 2;
  }
  const std::vector<std::uint8_t> base = renderCard();
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < kBaseSize || size % kBaseSize != 0) {
      std::cerr << "icon_generator: " << argv[i] << " is not a multiple of " << kBaseSize << '\n';
      return 2;
    }
    const std::string path = std::string(argv[1]) + "/vorlane-" + argv[i] + ".png";
    if (!writePng(base, size, path)) {
      std::cerr << "icon_generator: cannot write " << path << '\n';
      return 1;
    }
  }
  return 0;
}
