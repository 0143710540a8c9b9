/*
 * Adds fallback faces to Qt's process-wide substitution table, after those already listed.
 */
#include "shell/platform/fonts.h"

#include <QFont>
#include <QStringList>

void substitute_font(const Text& face, const std::vector<Text>& alternatives) {
  QFont::insertSubstitutions(face, QStringList(alternatives.begin(), alternatives.end()));
}
