#include "shell/resources/icon_sizes.h"

#include <QPixmap>
#include <map>
#include <tuple>
#include <vector>

namespace {

constexpr int art_size = 32;

// Row y of an ARGB32 image. Pixels are read and written through rows rather
// than pixel() and setPixel(), which check the format at every call: the
// window's icon is made at each start.
const QRgb* row(const QImage& image, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }
QRgb* row(QImage& image, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)); }

// `source` at `places.size()` pixels, place i showing pixel places[i] of each axis.
QImage resample(const QImage& source, const std::vector<int>& places) {
  const int size = static_cast<int>(places.size());
  QImage resampled(size, size, QImage::Format_ARGB32);
  for (int y = 0; y < size; ++y) {
    const QRgb* from = row(source, places[y]);
    QRgb* to = row(resampled, y);
    for (int x = 0; x < size; ++x) to[x] = from[places[x]];
  }
  return resampled;
}

QImage enlarge(const QImage& art, int factor) {
  std::vector<int> places;
  for (int i = 0; i < art.width() * factor; ++i) places.push_back(i / factor);
  return resample(art, places);
}

// Orders colours as the Windows generator does: (count, red, green, blue, alpha).
auto rarity(const std::map<QRgb, int>& count, QRgb colour) {
  return std::make_tuple(count.at(colour), qRed(colour), qGreen(colour), qBlue(colour), qAlpha(colour));
}

QImage halve(const QImage& art) {
  std::map<QRgb, int> count;
  for (int y = 0; y < art.height(); ++y)
    for (int x = 0; x < art.width(); ++x) ++count[art.pixel(x, y)];
  QImage halved(art.width() / 2, art.height() / 2, QImage::Format_ARGB32);
  for (int y = 0; y < halved.height(); ++y)
    for (int x = 0; x < halved.width(); ++x) {
      QRgb chosen = 0;  // transparent
      bool found = false;
      for (const QRgb pixel : {art.pixel(2 * x, 2 * y), art.pixel(2 * x + 1, 2 * y), art.pixel(2 * x, 2 * y + 1),
                               art.pixel(2 * x + 1, 2 * y + 1)}) {
        if (qAlpha(pixel) == 0) continue;
        if (!found || rarity(count, pixel) < rarity(count, chosen)) chosen = pixel;
        found = true;
      }
      halved.setPixel(x, y, found ? chosen : 0);
    }
  return halved;
}

// For each of `target` places, the pixel of `size` it shows. Pixel i of the
// left half is ceil((i + 1) r) - ceil(i r) places wide, r = target / size; the
// right half mirrors it. Precondition: size and target even, size <= target.
std::vector<int> stretch_map(int size, int target) {
  const int half = size / 2;
  const int target_half = target / 2;
  auto ceiling = [&](int i) { return (i * target_half + half - 1) / half; };  // ceil(i r), i >= 0
  std::vector<int> widths;
  for (int i = 0; i < half; ++i) widths.push_back(ceiling(i + 1) - ceiling(i));
  for (int i = half - 1; i >= 0; --i) widths.push_back(widths[i]);
  std::vector<int> places;
  for (int i = 0; i < size; ++i) places.insert(places.end(), widths[i], i);
  return places;
}

QImage stretch(const QImage& source, int target) { return resample(source, stretch_map(source.width(), target)); }

}  // namespace

bool is_icon_size(int size) {
  return (size >= art_size / 2 && size < 2 * art_size && size % 2 == 0) ||
         (size > 0 && size <= 16 * art_size && size % art_size == 0);
}

QImage icon_at_size(const QImage& art, int size) {
  QImage argb = art.convertToFormat(QImage::Format_ARGB32);
  // One transparent colour, however the reader spelled it.
  for (int y = 0; y < argb.height(); ++y)
    for (QRgb* pixel = row(argb, y); pixel != row(argb, y) + argb.width(); ++pixel)
      if (qAlpha(*pixel) == 0) *pixel = 0;
  if (size % art_size == 0) return enlarge(argb, size / art_size);
  const QImage base = size < art_size ? halve(argb) : argb;
  return size == base.width() ? base : stretch(base, size);
}

QIcon icon_in_every_size(const QImage& art) {
  QIcon icon;
  for (const int size : linux_icon_sizes) icon.addPixmap(QPixmap::fromImage(icon_at_size(art, size)));
  return icon;
}
