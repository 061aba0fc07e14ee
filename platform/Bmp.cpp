// Our own BMP codec: a careful decoder for files from anywhere and a plain 24-bit encoder.
// Every offset and size read from a file is checked against the bytes actually present before
// it is used.
#include "platform/Bmp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <stdexcept>

#include "platform/Error.h"
#include "platform/System.h"

namespace platform {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;

// Larger images than these are refused as not valid: no game image comes near them, and the
// limits keep a hostile header from asking for gigabytes.
constexpr std::int64_t kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

// Little-endian reads from a range already checked to be inside the file.
std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Throws StreamReadError unless the file holds count bytes from offset at.
void RequireBytes(std::span<const std::uint8_t> bytes, std::uint64_t at, std::uint64_t count) {
  if (at > bytes.size() || count > bytes.size() - at) throw StreamReadError();
}

Pixel Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return (red << 16) | (green << 8) | blue;
}

// One colour channel of a bit-field pixel: where its bits are and how to widen them to 8 bits.
class Channel {
 public:
  // Throws InvalidBitmapError when the mask's bits are not contiguous.
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    const std::uint32_t field = mask >> shift_;
    if ((field & (field + 1)) != 0) throw InvalidBitmapError();
    bits_ = std::popcount(field);
  }

  std::uint32_t Extract(std::uint32_t pixel) const {
    if (bits_ == 0) return 0;
    const std::uint32_t value = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return value >> (bits_ - 8);
    const std::uint32_t top = (std::uint32_t{1} << bits_) - 1;
    return (value * 255 + top / 2) / top;
  }

 private:
  std::uint32_t mask_;
  int shift_ = 0;
  int bits_ = 0;
};

// What the headers say about the pixel data.
struct Layout {
  std::int32_t width = 0;
  std::int32_t height = 0;  // rows, always positive
  bool topDown = false;
  std::uint32_t bitsPerPixel = 0;
  // Colours for indexed images, always 256 entries so any index is safe; entries the file does
  // not define are black.
  std::array<Pixel, 256> palette{};
  std::uint32_t redMask = 0x00FF0000;
  std::uint32_t greenMask = 0x0000FF00;
  std::uint32_t blueMask = 0x000000FF;
  std::uint64_t pixelOffset = 0;
};

// Validates the size fields of either header kind; height is the signed value from the file.
void SetSize(Layout& layout, std::int64_t width, std::int64_t height) {
  const std::int64_t rows = height < 0 ? -height : height;
  if (width <= 0 || rows == 0 || width > kMaxSide || rows > kMaxSide || width * rows > kMaxPixels) {
    throw InvalidBitmapError();
  }
  layout.width = static_cast<std::int32_t>(width);
  layout.height = static_cast<std::int32_t>(rows);
  layout.topDown = height < 0;
}

void ReadPalette(Layout& layout, std::span<const std::uint8_t> bytes, std::uint64_t at,
                 std::uint64_t entries, std::uint64_t entrySize) {
  RequireBytes(bytes, at, entries * entrySize);
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::size_t entry = static_cast<std::size_t>(at + i * entrySize);
    layout.palette[i] = Rgb(bytes[entry + 2], bytes[entry + 1], bytes[entry]);
  }
}

Layout ReadHeaders(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') throw InvalidBitmapError();
  RequireBytes(bytes, 0, kFileHeaderSize + 4);
  Layout layout;
  layout.pixelOffset = Read32(bytes, 10);
  const std::uint32_t headerSize = Read32(bytes, kFileHeaderSize);
  if (headerSize != kCoreHeaderSize && headerSize < kInfoHeaderSize) throw InvalidBitmapError();
  RequireBytes(bytes, kFileHeaderSize, headerSize);
  const std::uint64_t headerEnd = kFileHeaderSize + std::uint64_t{headerSize};
  if (layout.pixelOffset < headerEnd) throw InvalidBitmapError();

  std::uint16_t planes = 0;
  std::uint32_t compression = kCompressionNone;
  std::uint64_t colours = 0;
  std::uint64_t paletteEntrySize = 4;
  if (headerSize == kCoreHeaderSize) {
    SetSize(layout, Read16(bytes, 18), Read16(bytes, 20));
    planes = Read16(bytes, 22);
    layout.bitsPerPixel = Read16(bytes, 24);
    paletteEntrySize = 3;
  } else {
    SetSize(layout, static_cast<std::int32_t>(Read32(bytes, 18)),
            static_cast<std::int32_t>(Read32(bytes, 22)));
    planes = Read16(bytes, 26);
    layout.bitsPerPixel = Read16(bytes, 28);
    compression = Read32(bytes, 30);
    colours = Read32(bytes, 46);
  }
  if (planes != 1) throw InvalidBitmapError();
  if (headerSize == kCoreHeaderSize && layout.bitsPerPixel != 1 && layout.bitsPerPixel != 4 &&
      layout.bitsPerPixel != 8 && layout.bitsPerPixel != 24) {
    throw InvalidBitmapError();
  }

  switch (layout.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
      if (compression != kCompressionNone) throw InvalidBitmapError();
      break;
    case 16:
      layout.redMask = 0x7C00;
      layout.greenMask = 0x03E0;
      layout.blueMask = 0x001F;
      [[fallthrough]];
    case 32:
      if (compression == kCompressionBitFields) {
        // The masks follow a 40-byte header and sit at the same place inside longer ones.
        RequireBytes(bytes, kFileHeaderSize + kInfoHeaderSize, 12);
        layout.redMask = Read32(bytes, 54);
        layout.greenMask = Read32(bytes, 58);
        layout.blueMask = Read32(bytes, 62);
      } else if (compression != kCompressionNone) {
        throw InvalidBitmapError();
      }
      break;
    default:
      throw InvalidBitmapError();
  }

  if (layout.bitsPerPixel <= 8) {
    // No more colours than the bits can index, and the palette stops where the pixels start:
    // writers of core headers often store fewer than the full count.
    const std::uint64_t most = std::uint64_t{1} << layout.bitsPerPixel;
    if (colours == 0 || colours > most) colours = most;
    const std::uint64_t room =
        layout.pixelOffset > headerEnd ? (layout.pixelOffset - headerEnd) / paletteEntrySize : 0;
    colours = std::min(colours, room);
    ReadPalette(layout, bytes, headerEnd, colours, paletteEntrySize);
  }
  return layout;
}

// Decodes one row of width pixels from row, which holds at least the bytes those pixels need.
void DecodeRow(const Layout& layout, const Channel (&channels)[3], const std::uint8_t* row,
               Pixel* out) {
  const auto width = static_cast<std::size_t>(layout.width);
  switch (layout.bitsPerPixel) {
    case 1:
      for (std::size_t x = 0; x < width; ++x) {
        out[x] = layout.palette[(row[x / 8] >> (7 - x % 8)) & 1];
      }
      break;
    case 4:
      for (std::size_t x = 0; x < width; ++x) {
        out[x] = layout.palette[(row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F];
      }
      break;
    case 8:
      for (std::size_t x = 0; x < width; ++x) out[x] = layout.palette[row[x]];
      break;
    case 16:
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t value = row[2 * x] | (std::uint32_t{row[2 * x + 1]} << 8);
        out[x] =
            Rgb(channels[0].Extract(value), channels[1].Extract(value), channels[2].Extract(value));
      }
      break;
    case 24:
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* p = row + 3 * x;
        out[x] = Rgb(p[2], p[1], p[0]);
      }
      break;
    case 32:
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* p = row + 4 * x;
        const std::uint32_t value = p[0] | (std::uint32_t{p[1]} << 8) |
                                    (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
        out[x] =
            Rgb(channels[0].Extract(value), channels[1].Extract(value), channels[2].Extract(value));
      }
      break;
    default:
      break;
  }
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

Bitmap DecodeBmp(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return Bitmap();
  const Layout layout = ReadHeaders(bytes);
  const Channel channels[3] = {Channel(layout.redMask), Channel(layout.greenMask),
                               Channel(layout.blueMask)};

  // Rows are padded to whole 32-bit words; the last row's padding may be missing.
  const std::uint64_t rowBits = std::uint64_t{layout.bitsPerPixel} * std::uint64_t(layout.width);
  const std::uint64_t stride = (rowBits + 31) / 32 * 4;
  const std::uint64_t rowBytes = (rowBits + 7) / 8;
  const auto rows = static_cast<std::uint64_t>(layout.height);
  RequireBytes(bytes, layout.pixelOffset, stride * (rows - 1) + rowBytes);

  Bitmap bitmap(layout.width, layout.height);
  for (std::uint64_t fileRow = 0; fileRow < rows; ++fileRow) {
    const std::uint64_t y = layout.topDown ? fileRow : rows - 1 - fileRow;
    const std::uint8_t* row = bytes.data() + layout.pixelOffset + fileRow * stride;
    Pixel* out = bitmap.Pixels().data() + y * static_cast<std::uint64_t>(layout.width);
    DecodeRow(layout, channels, row, out);
  }
  return bitmap;
}

std::vector<std::uint8_t> EncodeBmp24(const Bitmap& bitmap) {
  if (bitmap.Empty()) return {};
  const auto width = static_cast<std::uint64_t>(bitmap.Width());
  const auto height = static_cast<std::uint64_t>(bitmap.Height());
  const std::uint64_t stride = (width * 3 + 3) / 4 * 4;
  const std::uint64_t imageSize = stride * height;
  const std::uint64_t fileSize = kFileHeaderSize + kInfoHeaderSize + imageSize;
  if (fileSize > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("bitmap too large for a BMP file");
  }
  constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(fileSize));
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(fileSize));
  Put32(out, 0);
  Put32(out, kFileHeaderSize + kInfoHeaderSize);
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, kCompressionNone);
  Put32(out, static_cast<std::uint32_t>(imageSize));
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, 0);
  Put32(out, 0);

  const std::size_t padding = static_cast<std::size_t>(stride - width * 3);
  for (std::int32_t y = bitmap.Height() - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
      const Pixel pixel = bitmap.At(x, y);
      out.push_back(static_cast<std::uint8_t>(pixel));
      out.push_back(static_cast<std::uint8_t>(pixel >> 8));
      out.push_back(static_cast<std::uint8_t>(pixel >> 16));
    }
    out.insert(out.end(), padding, 0);
  }
  return out;
}

void SaveBmp24(const Bitmap& bitmap, const std::string& path) {
  const std::vector<std::uint8_t> bytes = EncodeBmp24(bitmap);
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const int error = WriteFileAtomic(path, content)) throw InOutErrorFromSystem(error);
}

}  // namespace platform
