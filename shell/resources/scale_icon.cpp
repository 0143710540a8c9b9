// scale_icon: writes the program's icon, enlarged by a whole factor, as PNG
// for the desktop's icon theme. Every source pixel becomes a square of
// factor × factor pixels, so the 32 × 32 pixel art stays crisp at each size;
// a smoothing or fractional scale would blur its edges.
// usage: scale_icon SOURCE FACTOR OUTPUT.png

#include <QImage>
#include <QString>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

constexpr int largest_factor = 16;  // 512 × 512 from 32 × 32

// The factor written in `text`, or 0 when it is no whole number in [1, largest_factor].
int parse_factor(std::string_view text) {
  int factor = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), factor);
  if (error != std::errc{} || end != text.data() + text.size() || factor < 1 || factor > largest_factor) return 0;
  return factor;
}

QImage enlarge(const QImage& source, int factor) {
  const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  QImage enlarged(argb.width() * factor, argb.height() * factor, QImage::Format_ARGB32);
  for (int y = 0; y < enlarged.height(); ++y)
    for (int x = 0; x < enlarged.width(); ++x) enlarged.setPixel(x, y, argb.pixel(x / factor, y / factor));
  return enlarged;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fputs("usage: scale_icon SOURCE FACTOR OUTPUT.png\n", stderr);
    return 2;
  }
  const int factor = parse_factor(argv[2]);
  if (factor == 0) {
    std::fprintf(stderr, "scale_icon: the factor must be a whole number from 1 to %d, not \"%s\"\n", largest_factor,
                 argv[2]);
    return 2;
  }
  const QImage source(QString::fromLocal8Bit(argv[1]));
  if (source.isNull()) {
    std::fprintf(stderr, "scale_icon: cannot read the image %s\n", argv[1]);
    return 1;
  }
  if (!enlarge(source, factor).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "scale_icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
