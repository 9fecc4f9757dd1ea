#pragma once
#include <QString>
#include <QTextDocument>
#include <Qt>

namespace amp::test {

// What a tip shows on screen: Qt reads it as markup when it looks like
// markup, as plain text otherwise. Needs a QGuiApplication.
inline QString InfoBulleMontree(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument document;
  document.setHtml(tip);
  return document.toPlainText();
}

}  // namespace amp::test
