// TLabel paints its own text and, when the text changes, repaints only what
// looks different. Both must leave exactly the pixels a plain QLabel and a
// full repaint would.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>

#include "shell/platform/controls.h"
#include "tests/shell/common/print_text.h"
#include "tests/shell/qt/show_exposed.h"

namespace kelvaron::test {
namespace {

const QColor purple(128, 0, 128);

QImage pixels(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

void dress(QLabel& label, const char* family, int point_size) {
  label.setFont(QFont(QString::fromLatin1(family), point_size));
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, purple);
  label.setPalette(palette);
}

TEST(LabelTest, PaintsItsTextAsAQLabelDoes) {
  const struct {
    const char* name;
    const char* family;
    QString text;
  } rows[] = {
      {"the clock line", "Arial", "2 Stunden, 28 Minuten, 0 Sekunden "},
      {"the clock set back", "Arial", "-5 Stunden, -1 Minuten, -59 Sekunden "},
      {"two blanks in a row", "Arial", "18 Jahre,  0 Monate, 0 Tage "},
      {"kerned pairs", "Arial", "AVATAR To Wa 11 Tage"},
      {"an umlaut in the script face", "ParkAvenue BT", "Herzlichen Glückwunsch zum 18. Geburtstag!  "},
      {"empty", "Arial", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TLabel label(nullptr);
    dress(label, row.family, 20);
    label.setCaption(row.text);
    label.autosize();  // as the form does at its start, for the empty text
    QLabel plain;
    dress(plain, row.family, 20);
    plain.setTextFormat(Qt::PlainText);
    plain.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    plain.setBackgroundRole(QPalette::Button);
    plain.setForegroundRole(QPalette::WindowText);
    plain.setAutoFillBackground(true);
    plain.setText(row.text);
    plain.resize(label.size());
    EXPECT_EQ(pixels(label.grab().toImage()), pixels(plain.grab().toImage()));
  }
}

// Screen readers read a label by its accessible name: always the caption,
// from the form resource's text on, an empty one included; a label whose
// caption is empty is hidden, so that no blank item shows among the lines.
TEST(LabelTest, ScreenReadersReadTheCaption) {
  TLabel label(nullptr);
  label.setText(QStringLiteral("Label3"));  // as a form resource gives it
  label.take_resource_text();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::StaticText);
  EXPECT_EQ(label.caption(), QStringLiteral("Label3"));
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Label3"));
  for (const QString& caption : {QStringLiteral("oder: 4 Wochen, 2 Tage"), QString(), QStringLiteral("Uhr stellen!")}) {
    SCOPED_TRACE(caption.toStdString());
    label.setCaption(caption);
    EXPECT_EQ(accessible->text(QAccessible::Name), caption);
    EXPECT_EQ(label.isHidden(), caption.isEmpty());
  }
}

// A shown window with the clock label where the form has it; records how
// wide the label's repaints are.
class ShownLabelTest : public testing::Test {
 protected:
  void SetUp() override {
    window.setBackgroundRole(QPalette::Button);
    window.setAutoFillBackground(true);
    window.resize(520, 204);
    label = new TLabel(&window);
    label->move(24, 160);
    label->installEventFilter(&recorder);
    show_exposed(window);
  }

  // What the window shows now, as painted piece by piece into its backing store.
  QImage on_screen() const {
    QCoreApplication::processEvents();
    return pixels(window.screen()->grabWindow(window.winId()).toImage());
  }

  struct Recorder : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) repainted |= static_cast<QPaintEvent*>(event)->rect();
      return false;
    }
    QRect repainted;
  };

  QWidget window;
  TLabel* label = nullptr;
  Recorder recorder;
};

TEST_F(ShownLabelTest, RepaintingWhatChangedLeavesWhatAFullRepaintWould) {
  const struct {
    const char* name;
    const char* family;
    QString before;
    QString after;
    int widest_repaint;  // pixels; 0 where the whole rest of the line may change
  } rows[] = {
      {"a second passes", "Arial", "2 Stunden, 28 Minuten, 8 Sekunden ", "2 Stunden, 28 Minuten, 9 Sekunden ", 60},
      {"two digits: the line grows", "Arial", "2 Stunden, 28 Minuten, 9 Sekunden ",
       "2 Stunden, 28 Minuten, 10 Sekunden ", 0},
      {"a minute: the line shrinks", "Arial", "2 Stunden, 28 Minuten, 59 Sekunden ",
       "2 Stunden, 29 Minuten, 0 Sekunden ", 0},
      {"an hour", "Arial", "9 Stunden, 59 Minuten, 59 Sekunden ", "10 Stunden, 0 Minuten, 0 Sekunden ", 0},
      {"a kerned pair undone: the rest moves", "Arial", "AV 11 To", "AV 17 To", 0},
      {"glyphs reaching past their neighbours", "Z003", "Herzlichen Glückwunsch zum 17. Geburtstag!  ",
       "Herzlichen Glückwunsch zum 18. Geburtstag!  ", 0},
      {"the text goes", "Arial", "oder: 4 Wochen, 2 Tage", "", 0},
      {"a text comes", "Arial", "", "oder: 4 Wochen, 3 Tage", 0},
      {"another text altogether", "Arial", "18 Jahre,  0 Monate, 0 Tage ", "Uhr stellen!", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    dress(*label, row.family, 20);
    label->setCaption(row.before);
    on_screen();
    recorder.repainted = QRect();
    label->setCaption(row.after);
    const QImage shown = on_screen();
    const int repainted = recorder.repainted.width();
    EXPECT_EQ(label->caption(), row.after);
    EXPECT_TRUE(label->updatesEnabled());
    EXPECT_EQ(shown, pixels(window.grab().toImage()));
    if (row.widest_repaint > 0) {
      EXPECT_LE(repainted, row.widest_repaint);
    }
  }
}

// Whatever narrow strip is repainted (an expose, a tick), the glyphs reaching
// into it from either side are drawn again: nothing is cut off.
TEST_F(ShownLabelTest, RepaintingAnyStripLeavesWhatAFullRepaintWould) {
  for (const char* family : {"Arial", "Z003"}) {
    SCOPED_TRACE(family);
    dress(*label, family, 20);
    label->setCaption(QStringLiteral("Herzlichen Glückwunsch zum 18. Geburtstag!  "));
    on_screen();
    for (int x = 0; x < label->width(); x += 7) label->repaint(QRect(x, 0, 3, label->height()));
    EXPECT_EQ(on_screen(), pixels(window.grab().toImage()));
  }
}

}  // namespace
}  // namespace kelvaron::test
