// What a screen reader meets of the window layer on AT-SPI, through Qt's own
// accessibility bridge: the application by its main form's caption, the form
// as a frame whose name is its title, the heading as a heading, and a label
// only while it shows a text.
#pragma once

#include <QString>

class QWidget;

class PlatformForm;

// Installs the layer's accessible interfaces; once, before any window shows.
void install_accessibility();

// From now on the application is named as `main_form`'s caption.
void name_application_after(const PlatformForm& main_form);

// Keeps `label` hidden while `text`, its new text, is empty, so that a tree
// walker meets no blank item; the form shows its own background there, in
// the same colour the label would have filled it with.
void show_only_with_text(QWidget& label, const QString& text);
