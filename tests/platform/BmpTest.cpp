// Tests of the BMP codec: every supported layout decoded from hand-made files, the three ways a
// file is refused, and the 24-bit encoder's bytes and round trip.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bmp.h"
#include "platform/Error.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::vector<Pixel>>;

// Picks the header Build writes: 12 bytes for Core, 40 for Info, 124 for V5. Core also stores
// width and height in 16 bits and palette colours in three bytes instead of four.
enum class Header { Core, Info, V5 };

// The parts of a BMP file, written out by Build. Rows are listed top row first, unpadded;
// Build pads them and orders them as the sign of height says.
struct BmpFile {
  // The defaults describe a complete 2 x 2 file at 24 bits, so a test need only change the field
  // it is about. Nothing here is checked for consistency: Build writes contradictory values as
  // they stand, which is how the refusal tests get their bad files.
  Header header = Header::Info;
  std::int32_t width = 2;
  std::int32_t height = 2;
  std::uint16_t planes = 1;
  std::uint16_t bitsPerPixel = 24;
  std::uint32_t compression = 0;
  // Only the number in the size field changes. The header bytes after it are still those of the
  // real header.
  std::optional<std::uint32_t> headerSize;   // when set, written in place of the real one
  std::optional<std::uint32_t> coloursUsed;  // when unset, the palette's length
  std::vector<Pixel> palette;
  std::vector<std::uint32_t> masks;  // red, green, blue for bit fields
  // Replaces the offset stored in the file header, while the pixels themselves stay directly after
  // the palette.
  std::optional<std::uint32_t> pixelOffset;
  // Each row is two pixels of three bytes; Build pads the 6 bytes to 8.
  std::vector<Bytes> rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
};

// Writes the low byte first, as BMP files store numbers, so 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped.
void Put16(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 16; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Put32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Assembles the information header, masks and palette first, because the file header in front of
// them must state where the pixels begin. The default file has 14 + 40 = 54 bytes before the
// pixels and two padded rows of 8, 70 bytes in all.
Bytes Build(const BmpFile& file) {
  Bytes dib;
  const std::uint32_t realSize = file.header == Header::Core   ? 12
                                 : file.header == Header::Info ? 40
                                                               : 124;
  Put32(dib, file.headerSize.value_or(realSize));
  if (file.header == Header::Core) {
    // The casts keep only 16 bits, so a negative height would turn into a large positive one. A
    // top-down file therefore can't be expressed with this header.
    Put16(dib, static_cast<std::uint16_t>(file.width));
    Put16(dib, static_cast<std::uint16_t>(file.height));
    Put16(dib, file.planes);
    Put16(dib, file.bitsPerPixel);
  } else {
    Put32(dib, static_cast<std::uint32_t>(file.width));
    Put32(dib, static_cast<std::uint32_t>(file.height));
    Put16(dib, file.planes);
    Put16(dib, file.bitsPerPixel);
    Put32(dib, file.compression);
    // An image size of 0 is allowed for uncompressed pixels. The two values after it are the
    // horizontal and vertical resolution in pixels per metre.
    Put32(dib, 0);
    Put32(dib, 2835);
    Put32(dib, 2835);
    // A count set to 0 is written as 0 even when the palette has entries, which lets a layout test
    // that 0 stands for the full 256 colours at 8 bits.
    Put32(dib, file.coloursUsed.value_or(static_cast<std::uint32_t>(file.palette.size())));
    Put32(dib, 0);
    // Bit-field masks follow a 40-byte header and are part of a longer one.
    for (std::uint32_t mask : file.masks) Put32(dib, mask);
    if (file.header == Header::V5) {
      // Fills the rest of the header with zeros. With three masks 52 bytes are already written, so
      // 72 are added; without masks it is 84. This must come before the palette, which starts only
      // after the whole header.
      dib.resize(realSize);
    }
  }
  // Colours are stored blue, green, red: 0x102030 becomes 30 20 10, followed by a zero byte unless
  // the header is Core.
  for (Pixel colour : file.palette) {
    dib.push_back(static_cast<std::uint8_t>(colour));
    dib.push_back(static_cast<std::uint8_t>(colour >> 8));
    dib.push_back(static_cast<std::uint8_t>(colour >> 16));
    if (file.header != Header::Core) dib.push_back(0);
  }

  Bytes pixels;
  const bool bottomUp = file.height > 0;
  for (std::size_t i = 0; i < file.rows.size(); ++i) {
    // A positive height means the bottom row is stored first, so the list is walked backwards. A
    // negative height keeps the listed order.
    const Bytes& row = file.rows[bottomUp ? file.rows.size() - 1 - i : i];
    pixels.insert(pixels.end(), row.begin(), row.end());
    // Rounding the total length pads just this row, because the rows before it already end on a
    // multiple of 4: 6 becomes 8, then 14 becomes 16.
    pixels.resize((pixels.size() + 3) / 4 * 4);
  }

  // Counts the real bytes written, so it stays correct when headerSize holds a false value.
  const auto offset = static_cast<std::uint32_t>(14 + dib.size());
  Bytes out = {'B', 'M'};
  Put32(out, static_cast<std::uint32_t>(offset + pixels.size()));
  Put32(out, 0);
  Put32(out, file.pixelOffset.value_or(offset));
  out.insert(out.end(), dib.begin(), dib.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// Lists the pixels top row first, the order the expected values are written in, so that a mismatch
// prints as rows of colours.
Rows PixelsOf(const Bitmap& bitmap) {
  Rows rows(static_cast<std::size_t>(bitmap.Height()));
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
      rows[static_cast<std::size_t>(y)].push_back(bitmap.At(x, y));
    }
  }
  return rows;
}

// Multiplying by 0x010101 repeats the index in all three channels, so index 0x80 gives 0x808080.
std::vector<Pixel> Greys() {
  std::vector<Pixel> palette;
  for (Pixel i = 0; i < 256; ++i) palette.push_back(i * 0x010101);
  return palette;
}

// One supported layout with its stored bytes and the colours they must decode to. It has no width
// or height, since FileOf takes both from expected.
struct Layout {
  const char* name;
  Header header;
  std::uint16_t bitsPerPixel;
  std::uint32_t compression;
  std::vector<Pixel> palette;
  std::optional<std::uint32_t> coloursUsed;
  std::vector<std::uint32_t> masks;
  std::vector<Bytes> rows;  // top row first
  Rows expected;
};

// Values are chosen so that a wrong shift or scale shows. At 5-5-5 the bytes 10 42 form 0x4210,
// three channels of 16 out of 31, and each must become 0x84. With 10-bit fields, 04 00 F8 3F form
// 0x3FF80004: red 1023, green 512 and blue 4, giving 0xFF8001. The 1-bit rows have 10 pixels in 16
// bits, so the last 6 bits must be ignored.
const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = {
      {"1 bit, leftmost pixel in the top bit",
       Header::Info,
       1,
       0,
       {0x0000FF, 0xFF0000},
       {},
       {},
       {{0b10110011, 0b10000000}, {0b01000000, 0b01000000}},
       {{0xFF0000, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000, 0xFF0000, 0xFF0000,
         0x0000FF},
        {0x0000FF, 0xFF0000, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF,
         0xFF0000}}},
      {"4 bit, high nibble first, 3 colours used",
       Header::Info,
       4,
       0,
       {0x111111, 0x222222, 0x333333},
       {},
       {},
       {{0x01, 0x20}, {0x21, 0x00}},
       {{0x111111, 0x222222, 0x333333}, {0x333333, 0x222222, 0x111111}}},
      {"8 bit, no colour count means 256",
       Header::Info,
       8,
       0,
       Greys(),
       0,
       {},
       {{0x00, 0xFF, 0x80}, {0x01, 0x02, 0x03}},
       {{0x000000, 0xFFFFFF, 0x808080}, {0x010101, 0x020202, 0x030303}}},
      {"8 bit, index past the palette is black",
       Header::Info,
       8,
       0,
       {0xAAAAAA, 0xBBBBBB},
       {},
       {},
       {{0, 1, 5}, {255, 1, 0}},
       {{0xAAAAAA, 0xBBBBBB, 0x000000}, {0x000000, 0xBBBBBB, 0xAAAAAA}}},
      {"16 bit, 5-5-5",
       Header::Info,
       16,
       0,
       {},
       {},
       {},
       {{0x00, 0x7C, 0xE0, 0x03}, {0x1F, 0x00, 0x10, 0x42}},
       {{0xFF0000, 0x00FF00}, {0x0000FF, 0x848484}}},
      {"16 bit, 5-6-5 bit fields",
       Header::Info,
       16,
       3,
       {},
       {},
       {0xF800, 0x07E0, 0x001F},
       {{0xFF, 0xFF, 0xE0, 0x07}, {0x00, 0xF8, 0x00, 0x00}},
       {{0xFFFFFF, 0x00FF00}, {0xFF0000, 0x000000}}},
      {"24 bit, blue green red",
       Header::Info,
       24,
       0,
       {},
       {},
       {},
       {{0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0xFF, 0xFF, 0xFF},
        {0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00}},
       {{0x112233, 0x445566, 0xFFFFFF}, {0x800000, 0x000001, 0x000100}}},
      {"32 bit, top byte ignored",
       Header::Info,
       32,
       0,
       {},
       {},
       {},
       {{0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0x00}, {0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0xFF}},
       {{0x112233, 0x445566}, {0xFFFFFF, 0x000000}}},
      {"32 bit, bit fields in red-green-blue byte order",
       Header::Info,
       32,
       3,
       {},
       {},
       {0x000000FF, 0x0000FF00, 0x00FF0000},
       {{0x11, 0x22, 0x33, 0x00, 0x44, 0x55, 0x66, 0xFF}, {0, 0, 0xFF, 0, 0xFF, 0, 0, 0}},
       {{0x112233, 0x445566}, {0x0000FF, 0xFF0000}}},
      {"32 bit, 10-bit fields",
       Header::Info,
       32,
       3,
       {},
       {},
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       {{0x04, 0x00, 0xF8, 0x3F}, {0xFF, 0x03, 0x00, 0x00}},
       {{0xFF8001}, {0x0000FF}}},
      {"32 bit, bit fields inside a version 5 header",
       Header::V5,
       32,
       3,
       {},
       {},
       {0x0000FF00, 0x00FF0000, 0xFF000000},
       {{0x00, 0x11, 0x22, 0x33}, {0xFF, 0x01, 0x02, 0x03}},
       {{0x112233}, {0x010203}}},
      {"24 bit, version 5 header",
       Header::V5,
       24,
       0,
       {},
       {},
       {},
       {{0x03, 0x02, 0x01}, {0x06, 0x05, 0x04}},
       {{0x010203}, {0x040506}}},
      {"core header, 8 bit with a three-byte palette",
       Header::Core,
       8,
       0,
       {0x102030, 0x405060, 0x708090},
       {},
       {},
       {{2, 0}, {1, 1}},
       {{0x708090, 0x102030}, {0x405060, 0x405060}}},
      {"core header, 24 bit",
       Header::Core,
       24,
       0,
       {},
       {},
       {},
       {{0x33, 0x22, 0x11}, {0x66, 0x55, 0x44}},
       {{0x112233}, {0x445566}}},
  };
  return layouts;
}

BmpFile FileOf(const Layout& layout, bool topDown) {
  BmpFile file;
  file.header = layout.header;
  // The width can't be worked out from the stored bytes: the 1-bit rows have two bytes for 10
  // pixels, where 16 would fit. Every layout needs at least one expected row for front() to be
  // valid.
  file.width = static_cast<std::int32_t>(layout.expected.front().size());
  file.height = static_cast<std::int32_t>(layout.expected.size());
  // Build reverses the stored rows according to this sign, so the same expected pixels hold for
  // both directions.
  if (topDown) file.height = -file.height;
  file.bitsPerPixel = layout.bitsPerPixel;
  file.compression = layout.compression;
  file.palette = layout.palette;
  file.coloursUsed = layout.coloursUsed;
  file.masks = layout.masks;
  file.rows = layout.rows;
  return file;
}

TEST(DecodeBmp, ReadsEveryLayoutBottomUp) {
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    EXPECT_EQ(PixelsOf(DecodeBmp(Build(FileOf(layout, false)))), layout.expected);
  }
}

TEST(DecodeBmp, ReadsEveryLayoutTopDown) {
  for (const Layout& layout : Layouts()) {
    if (layout.header == Header::Core) continue;  // core sizes are unsigned
    SCOPED_TRACE(layout.name);
    EXPECT_EQ(PixelsOf(DecodeBmp(Build(FileOf(layout, true)))), layout.expected);
  }
}

// No bytes at all count as an empty picture, not as a file cut short. A single byte is already
// refused, as the signature test below shows.
TEST(DecodeBmp, ZeroBytesGiveAnEmptyBitmap) {
  const Bitmap bitmap = DecodeBmp({});
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
}

enum class Outcome { Decoded, Invalid, CutShort };

// Turns the two decoding errors into values a table can compare, checking each message on the way.
// Any other exception passes through and fails the calling test.
Outcome Decode(const Bytes& bytes) {
  try {
    DecodeBmp(bytes);
    return Outcome::Decoded;
  } catch (const InvalidBitmapError& error) {
    EXPECT_STREQ(error.what(), "Bitmap image is not valid");
    return Outcome::Invalid;
  } catch (const StreamReadError& error) {
    EXPECT_STREQ(error.what(), "Stream read error");
    return Outcome::CutShort;
  }
}

// Each case spoils a fresh copy of the valid default file. Many leave the rows too short for the
// size they claim, so expecting Invalid and not CutShort also fixes the order: the header must be
// judged before the pixel data is found missing. The most negative height is listed because its
// positive counterpart doesn't fit in 32 bits.
TEST(DecodeBmp, RefusesWhatIsNotAValidBitmap) {
  const struct {
    const char* name;
    std::function<void(BmpFile&)> change;
  } kCases[] = {
      {"zero width", [](BmpFile& f) { f.width = 0; }},
      {"negative width", [](BmpFile& f) { f.width = -2; }},
      {"zero height", [](BmpFile& f) { f.height = 0; }},
      {"most negative height", [](BmpFile& f) { f.height = INT32_MIN; }},
      {"width past the limit", [](BmpFile& f) { f.width = 16385; }},
      {"height past the limit", [](BmpFile& f) { f.height = -16385; }},
      {"too many pixels in all",
       [](BmpFile& f) {
         // Neither side is over 16384, the largest value the two cases above leave open, so the
         // refusal must come from the product: 16384 x 4097 is 67125248 pixels.
         f.width = 16384;
         f.height = 4097;
       }},
      {"no planes", [](BmpFile& f) { f.planes = 0; }},
      {"two planes", [](BmpFile& f) { f.planes = 2; }},
      {"2 bits per pixel", [](BmpFile& f) { f.bitsPerPixel = 2; }},
      {"0 bits per pixel", [](BmpFile& f) { f.bitsPerPixel = 0; }},
      {"64 bits per pixel", [](BmpFile& f) { f.bitsPerPixel = 64; }},
      {"run-length compression", [](BmpFile& f) { f.compression = 1; }},
      {"JPEG compression", [](BmpFile& f) { f.compression = 4; }},
      {"bit fields at 24 bits", [](BmpFile& f) { f.compression = 3; }},
      {"bit fields at 8 bits",
       [](BmpFile& f) {
         f.bitsPerPixel = 8;
         f.compression = 3;
         f.palette = {0, 0};
       }},
      {"mask with a gap",
       [](BmpFile& f) {
         f.bitsPerPixel = 32;
         f.compression = 3;
         // The first mask has bits 0-3 and 8-11 with a hole between them. The other two are
         // unbroken and overlap nothing, so the hole is the only reason to refuse.
         f.masks = {0x0F0F, 0xF000, 0xF0000};
         // Two 32-bit pixels take 8 bytes, so the rows are complete.
         f.rows = {Bytes(8, 0), Bytes(8, 0)};
       }},
      {"header of unknown size", [](BmpFile& f) { f.headerSize = 20; }},
      {"header one byte short of an info header", [](BmpFile& f) { f.headerSize = 39; }},
      {"core header at 32 bits",
       [](BmpFile& f) {
         f.header = Header::Core;
         f.bitsPerPixel = 32;
       }},
      {"core header at 16 bits",
       [](BmpFile& f) {
         f.header = Header::Core;
         f.bitsPerPixel = 16;
       }},
      {"pixels said to start inside the headers", [](BmpFile& f) { f.pixelOffset = 20; }},
  };
  for (const auto& c : kCases) {
    BmpFile file;
    c.change(file);
    EXPECT_EQ(Decode(Build(file)), Outcome::Invalid) << c.name;
  }
}

TEST(DecodeBmp, RefusesFilesWithoutTheSignatureAtAnyLength) {
  Bytes notBitmap = Build(BmpFile{});
  // The rest of the file stays valid, so only the second signature byte can cause the refusal.
  notBitmap[1] = 'A';
  const Bytes kCases[] = {
      {'B'}, {'M', 'B'}, {0x89, 'P', 'N', 'G'}, notBitmap, Bytes(100, 0),
  };
  for (const Bytes& bytes : kCases) EXPECT_EQ(Decode(bytes), Outcome::Invalid) << bytes.size();
}

// Cuts one valid file at growing lengths. As soon as the signature is there, missing bytes are a
// read error and not an invalid bitmap.
TEST(DecodeBmp, FilesCutShortAreStreamReadErrors) {
  BmpFile paletted;
  paletted.bitsPerPixel = 8;
  paletted.palette = {0, 0x00FF00, 0xFF0000};
  paletted.rows = {{0, 1}, {2, 0}};  // rows of 2 bytes padded to 4
  const Bytes whole = Build(paletted);
  // File header, info header and three palette entries of 4 bytes put the pixels at 66. Two padded
  // rows of 4 make the whole file 74 bytes, and the last stored row starts at 70. Cutting 3 bytes
  // leaves just one of its two pixels, while cutting 2 removes only padding and must still decode.
  const std::size_t pixels = 14 + 40 + 3 * 4;

  const struct {
    const char* name;
    std::size_t length;
    Outcome outcome;
  } kCases[] = {
      {"signature only", 2, Outcome::CutShort},
      {"file header cut", 13, Outcome::CutShort},
      {"no header size", 14, Outcome::CutShort},
      {"header cut", 30, Outcome::CutShort},
      {"palette cut", pixels - 1, Outcome::CutShort},
      {"no pixels", pixels, Outcome::CutShort},
      {"last row cut", whole.size() - 3, Outcome::CutShort},
      {"last row's padding missing", whole.size() - 2, Outcome::Decoded},
      {"whole file", whole.size(), Outcome::Decoded},
  };
  for (const auto& c : kCases) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.length));
    EXPECT_EQ(Decode(cut), c.outcome) << c.name;
  }

  BmpFile farOffset;
  // The largest 32-bit offset: adding a row's length to it in 32 bits would wrap round to a small,
  // seemingly valid position.
  farOffset.pixelOffset = 0xFFFFFFFF;
  EXPECT_EQ(Decode(Build(farOffset)), Outcome::CutShort) << "pixels past the end";
  BmpFile hugeHeader;
  // Sizes 20 and 39 are refused as invalid, but one larger than the file counts as missing data.
  hugeHeader.headerSize = 0xFFFFFFF0;
  EXPECT_EQ(Decode(Build(hugeHeader)), Outcome::CutShort) << "header past the end";
}

TEST(EncodeBmp24, WritesABottomUpPaddedFileWithAnInfoHeader) {
  Bitmap bitmap(1, 2);
  bitmap.Set(0, 0, 0xFF112233);  // the unused top byte is not written
  bitmap.Set(0, 1, 0x00445566);
  // The file has 54 header bytes and two rows of 3 bytes plus one of padding, hence 62 in all and
  // an image size of 8. The bottom row, 66 55 44, comes first.
  const Bytes expected = {
      'B',  'M',  62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0,    0,    40,   0, 0,    0,    1,    0, 0,
      0,    2,    0,  0, 0, 1, 0, 24, 0, 0, 0,  0, 0,    8,    0,    0, 0,    0x13, 0x0B, 0, 0,
      0x13, 0x0B, 0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 0x66, 0x55, 0x44, 0, 0x33, 0x22, 0x11, 0,
  };
  EXPECT_EQ(EncodeBmp24(bitmap), expected);
}

// Widths 1 to 5 make rows of 3, 6, 9, 12 and 15 bytes, needing 1, 2, 3, 0 and 1 bytes of padding,
// so every possible amount occurs.
TEST(EncodeBmp24, RoundTripsEveryRowPadding) {
  for (std::int32_t width = 1; width <= 5; ++width) {
    for (const std::int32_t height : {1, 3}) {
      Bitmap bitmap(width, height);
      for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
          // Gives each pixel its own colour, so swapped rows, columns or channels show up. The
          // largest channel value is 40 * 4 + 1 = 161, so none spills into the next, and the top
          // byte, which the file can't hold, stays 0.
          bitmap.Set(x, y, static_cast<Pixel>(0x10000 * (40 * x + 1) + 0x100 * (60 * y) + x + y));
        }
      }
      EXPECT_EQ(DecodeBmp(EncodeBmp24(bitmap)), bitmap) << width << " x " << height;
    }
  }
}

TEST(EncodeBmp24, EmptyBitmapIsZeroBytes) { EXPECT_TRUE(EncodeBmp24(Bitmap()).empty()); }

// Compares the raw bytes on disk with the encoder's output, so the test doesn't depend on the
// decoder.
TEST(SaveBmp24, WritesTheEncodedFile) {
  const testing_support::TempFolder folder;
  Bitmap bitmap(3, 2);
  bitmap.Set(2, 1, 0x123456);
  SaveBmp24(bitmap, folder / "saved.bmp");
  const std::string written = testing_support::ReadFile(folder / "saved.bmp");
  EXPECT_EQ(Bytes(written.begin(), written.end()), EncodeBmp24(bitmap));
}

TEST(SaveBmp24, FailuresAreInOutErrorsWithTheMappedCode) {
  const testing_support::TempFolder folder;
  // A path in a folder that doesn't exist must give code 2, and a path that is itself a folder
  // code 5.
  const struct {
    std::string path;
    int code;
  } kCases[] = {
      {folder / "missing/saved.bmp", 2},
      {folder.Path(), 5},
  };
  for (const auto& c : kCases) {
    try {
      SaveBmp24(Bitmap(1, 1), c.path);
      ADD_FAILURE() << "no InOutError for " << c.path;
    } catch (const InOutError& error) {
      EXPECT_EQ(error.Code(), c.code) << c.path;
    }
  }
}

}  // namespace
}  // namespace platform
