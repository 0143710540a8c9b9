// The window as a person sees it, rendered on the offscreen platform and
// compared pixel by pixel with its design: every line whole, at its place and
// in its colour, and nothing else on the window's face.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace kelvaron::test {
namespace {

const QSize client_size{520, 204};
const QColor purple{128, 0, 128};
const QColor red{255, 0, 0};

QFont designed_font(const char* family, int points) {
  QFont font(QString::fromLatin1(family));
  font.setPointSize(points);
  return font;
}

// The button-face colour: the window's background and every label's.
QColor face() { return QApplication::palette().color(QPalette::Button); }

// One line of the window as designed.
struct Line {
  const char* name;
  const char* key;  // for file names
  QLabel* control;
  QPoint text_at;  // top-left corner of the text in the client area
  QFont font;
  QColor colour;
  QString text;
};

// The five lines, top to bottom, showing `texts` (years, clock, weeks and
// greeting, as Label1 to Label4 take them).
std::vector<Line> designed_lines(const std::vector<QString>& texts) {
  const QFont arial = designed_font("Arial", 20);
  return {
      // The heading's text sits inside its border of two pixels.
      {"heading",
       "heading",
       Form1->StaticText1,
       {24 + 2, 16 + 2},
       designed_font("Arial", 16),
       QApplication::palette().color(QPalette::WindowText),
       QStringLiteral("Wie alt ist Mirtu jetzt eigentlich schon?")},
      {"years line", "years", Form1->Label1, {24, 48}, arial, purple, texts[0]},
      {"weeks line", "weeks", Form1->Label3, {24, 88}, arial, purple, texts[2]},
      {"greeting", "greeting", Form1->Label4, {48, 120}, designed_font("ParkAvenue BT", 20), red, texts[3]},
      {"clock line", "clock", Form1->Label2, {24, 160}, arial, purple, texts[1]},
  };
}

// A client area on which `lines` are drawn as designed, each text whole and
// cut only at the area's edges.
QImage designed_picture(const std::vector<const Line*>& lines) {
  QPixmap picture(client_size);
  picture.fill(Qt::transparent);  // as QWidget::grab() starts
  QPainter painter(&picture);
  painter.fillRect(picture.rect(), face());
  for (const Line* line : lines) {
    painter.setFont(line->font);
    painter.setPen(line->colour);
    painter.drawText(QRect(line->text_at, QSize(4 * client_size.width(), client_size.height())),
                     Qt::AlignLeft | Qt::AlignTop, line->text);
  }
  painter.end();
  return picture.toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel of `picture` that is not the face colour.
QRect ink_box(const QImage& picture) {
  QRect box;
  const QRgb background = face().rgb();
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
  return box;
}

// The pixel of `area` farthest from the face colour: the colour a text is drawn in.
QRgb strongest_ink(const QImage& picture, const QRect& area) {
  const QRgb background = face().rgb();
  const auto distance = [background](QRgb pixel) {
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
           std::abs(qBlue(pixel) - qBlue(background));
  };
  QRgb strongest = background;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (distance(picture.pixel(x, y)) > distance(strongest)) strongest = picture.pixel(x, y);
  return strongest;
}

std::string rgb(QRgb pixel) {
  char text[32];
  std::snprintf(text, sizeof text, "RGB(%d,%d,%d)", qRed(pixel), qGreen(pixel), qBlue(pixel));
  return text;
}

// Where the pixels of `shown` inside `area` differ from those of `wanted`
// (or from the face colour where `wanted` is null), as a sentence; empty when
// they are all the same.
std::string differences(const QImage& shown, const QImage* wanted, const QRegion& area) {
  int count = 0;
  std::string first;
  for (const QRect& rect : area)
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x) {
        const QRgb want = wanted ? wanted->pixel(x, y) : face().rgb();
        if (shown.pixel(x, y) == want) continue;
        // A stream, not operator+ on temporaries: g++ 12's optimizer warns of
        // a memcpy overlap (-Wrestrict) in that chain that cannot happen.
        if (count++ == 0) {
          std::ostringstream where;
          where << '(' << x << ',' << y << ") is " << rgb(shown.pixel(x, y)) << " instead of " << rgb(want);
          first = where.str();
        }
      }
  if (count == 0) return {};
  return std::to_string(count) + " pixels differ; the first at " + first;
}

// Keeps both pictures for a look when they differ.
std::string keep(const QImage& shown, const QImage& wanted, const char* part) {
  const QString name = QString::fromStdString(testing::UnitTest::GetInstance()->current_test_info()->name())
                           .section(QLatin1Char('/'), -1);
  const QString stem = QDir(QString::fromStdString(testing::TempDir()))
                           .filePath(QStringLiteral("kelvaron-%1-%2").arg(name, QLatin1String(part)));
  shown.save(stem + QStringLiteral("-shown.png"));
  wanted.save(stem + QStringLiteral("-designed.png"));
  return " (pictures: " + stem.toStdString() + "-shown.png and -designed.png)";
}

struct PictureCase {
  const char* name;
  Reading at;
  const char* years = nullptr;  // put into the years line by hand, for a text the reckoning never gives
};

void PrintTo(const PictureCase& row, std::ostream* out) { *out << row.name; }

class WindowPicture : public WindowTest, public testing::WithParamInterface<PictureCase> {};

TEST_P(WindowPicture, ShowsEveryLineWholeInPlaceAndColourAndNothingElse) {
  const PictureCase& row = GetParam();
  start(row.at);
  show_exposed(*Form1);
  std::vector<QString> texts = expected_labels(row.at);
  if (row.years != nullptr) {
    texts[0] = QString::fromLatin1(row.years);
    Form1->Label1->setCaption(texts[0]);
  }
  ASSERT_EQ(Form1->logicalDpiY(), 96);
  const QImage shown = Form1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), client_size) << "the client area";
  EXPECT_EQ(Form1->minimumSize(), client_size) << "the window is of fixed size";
  EXPECT_EQ(Form1->maximumSize(), client_size) << "the window is of fixed size";

  const std::vector<Line> lines = designed_lines(texts);
  std::vector<const Line*> everything;
  for (const Line& line : lines) everything.push_back(&line);
  QRegion drawn;
  for (const Line& line : lines) {
    SCOPED_TRACE(line.name);
    // An empty line leaves its row blank, which the check of the empty face below covers.
    if (line.text.isEmpty()) continue;
    const QImage alone = designed_picture({&line});
    const QRect box = ink_box(alone);
    ASSERT_FALSE(box.isEmpty());
    if (row.years != nullptr && line.control == Form1->Label1) {
      ASSERT_EQ(box.right(), client_size.width() - 1) << "the case needs a years text that runs past the right edge";
    }
    // Exactly the design inside the text's box: a text cut short, moved, in
    // another font or colour, or partly covered by another label differs.
    const std::string wrong = differences(shown, &alone, box);
    EXPECT_EQ(wrong, "") << "the " << line.name << " " << line.text.toStdString() << " in "
                         << line.font.family().toStdString() << " " << line.font.pointSize() << " pt, "
                         << rgb(line.colour.rgb()) << ", at (" << line.text_at.x() << "," << line.text_at.y()
                         << ") within " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height()
                         << "; drawn there in " << rgb(strongest_ink(shown, box)) << keep(shown, alone, line.key);
    drawn += box;
  }
  EXPECT_EQ(differences(shown, nullptr, QRegion(QRect(QPoint(), client_size)) - drawn), "")
      << "something shows where the window's face is empty" << keep(shown, designed_picture(everything), "face");

  // No label's box lies over another's: the labels paint their own
  // background, so an overlap hides a text as soon as it reaches there.
  for (size_t upper = 0; upper < lines.size(); ++upper) {
    for (size_t lower = upper + 1; lower < lines.size(); ++lower) {
      EXPECT_FALSE(lines[upper].control->geometry().intersects(lines[lower].control->geometry()))
          << "the " << lines[upper].name << " overlaps the " << lines[lower].name;
    }
  }
}

const PictureCase picture_cases[] = {
    {"birthday_greeting_and_no_weeks_line", {2024, 8, 2, 16, 30, 0, 0}},
    {"first_months_weeks_line_and_no_greeting", {2006, 12, 29, 15, 30, 15, 250}},
    {"longest_clock_line_before_birth", {2006, 8, 1, 14, 2, 1, 0}},
    {"years_line_too_long_for_the_window", {2024, 8, 2, 16, 30, 0, 0}, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WindowPicture, testing::ValuesIn(picture_cases),
                         [](const testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kelvaron::test
