// scale_icon: writes the program's icon at a size the desktop's icon theme
// asks for, as PNG, made from the 32 × 32 pixel art without blending a pixel
// (shell/resources/icon_sizes.h tells how each size is made).
// usage: scale_icon SOURCE SIZE OUTPUT.png

#include <QImage>
#include <QString>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "shell/resources/icon_sizes.h"

namespace {

// The size written in `text`, or 0 when it is no whole number icon_at_size makes.
int parse_size(std::string_view text) {
  int size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc{} || end != text.data() + text.size() || !is_icon_size(size)) return 0;
  return size;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fputs("usage: scale_icon SOURCE SIZE OUTPUT.png\n", stderr);
    return 2;
  }
  const int size = parse_size(argv[2]);
  if (size == 0) {
    std::fprintf(stderr,
                 "scale_icon: the size must be an even number of pixels from 16 to 62 or a multiple of 32 up to "
                 "512, not \"%s\"\n",
                 argv[2]);
    return 2;
  }
  const QImage source(QString::fromLocal8Bit(argv[1]));
  if (source.isNull()) {
    std::fprintf(stderr, "scale_icon: cannot read the image %s\n", argv[1]);
    return 1;
  }
  if (source.size() != QSize(32, 32)) {
    std::fprintf(stderr, "scale_icon: the image %s is %d x %d pixels, not 32 x 32\n", argv[1], source.width(),
                 source.height());
    return 1;
  }
  if (!icon_at_size(source, size).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "scale_icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
