// Draws the game's icon at build time: the king of hearts exactly as the game paints it,
// its 7x7 text cells rendered with the 8x8 font and the text colours, on a transparent
// square. Writes one PNG per size: icon_generator OUTPUT_DIR SIZE...
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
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

std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void putBig32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void putChunk(std::string& png, const char* type, const std::string& data) {
  putBig32(png, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  putBig32(png, crc32(body));
}

// A zlib stream of stored (uncompressed) blocks: the icons are small, and this needs no library.
std::string zlibStored(const std::string& raw) {
  std::string out = "\x78\x01";
  std::size_t offset = 0;
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - offset, 65535);
    const bool last = offset + length == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(~length & 0xFF);
    out += static_cast<char>((~length >> 8) & 0xFF);
    out.append(raw, offset, length);
    offset += length;
  } while (offset < raw.size());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  putBig32(out, (b << 16) | a);
  return out;
}

// An 8-bit indexed PNG of the base picture scaled by whole pixels to `size`.
std::string encodePng(const std::vector<std::uint8_t>& base, int size) {
  const int scale = size / kBaseSize;
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  putBig32(header, static_cast<std::uint32_t>(size));
  putBig32(header, static_cast<std::uint32_t>(size));
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, indexed, deflate, no filter, no interlace
  putChunk(png, "IHDR", header);
  std::string colours(3, '\0');  // index 0: transparent
  for (const vorlane::palette::Rgb& rgb : vorlane::palette::kText) {
    colours += static_cast<char>(rgb.r);
    colours += static_cast<char>(rgb.g);
    colours += static_cast<char>(rgb.b);
  }
  putChunk(png, "PLTE", colours);
  putChunk(png, "tRNS", std::string(1, '\0'));
  std::string raw;
  for (int y = 0; y < size; ++y) {
    raw += '\0';  // filter type none
    for (int x = 0; x < size; ++x) raw += static_cast<char>(base[(y / scale) * kBaseSize + x / scale]);
  }
  putChunk(png, "IDAT", zlibStored(raw));
  putChunk(png, "IEND", "");
  return png;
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
    std::ofstream out(path, std::ios::binary);
    out << encodePng(base, size);
    if (!out) {
      std::cerr << "icon_generator: cannot write " << path << '\n';
      return 1;
    }
  }
  return 0;
}
