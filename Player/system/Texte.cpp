/*
 * Converts text between bytes and QString, and captions from the system's form to Qt's. One table
 * serves both Windows-1252 directions: decoding indexes it by byte, encoding searches it by
 * character. The decoder with a fallback tries UTF-8 first and rereads the same bytes as
 * Windows-1252 on an error. Hints are built on the caption conversion, and no function keeps state
 * between calls.
 */
#include "Texte.h"

#include <QStringDecoder>

#include <array>

namespace {

// 0x80..0x9F; the others are Latin-1.
constexpr std::array<char16_t, 32> kPlage80 = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString DepuisWindows1252(QByteArrayView octets) {
  QString texte(octets.size(), Qt::Uninitialized);
  QChar* sortie = texte.data();
  for (qsizetype i = 0; i < octets.size(); ++i) {
    const auto o = static_cast<unsigned char>(octets[i]);
    // Byte 0x80 reads entry 0, U+20AC, and 0x9F entry 31, U+0178; elsewhere the byte's value is
    // the code unit, so 0xE9 gives U+00E9.
    sortie[i] = (o >= 0x80 && o < 0xA0) ? QChar(kPlage80[o - 0x80]) : QChar(o);
  }
  return texte;
}

QByteArray VersWindows1252(const QString& texte) {
  QByteArray octets;
  octets.reserve(texte.size());
  for (qsizetype i = 0; i < texte.size(); ++i) {
    const char16_t u = texte[i].unicode();
    // A character outside the basic plane is one character: one '?'.
    if (QChar::isHighSurrogate(u) && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) ++i;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      octets.append(static_cast<char>(u));
      continue;
    }
    char trouve = '?';
    // U+201A sits at index 2 and gives 0x82. What the table lacks, U+0080 or a surrogate included,
    // keeps the '?'.
    for (std::size_t i = 0; i < kPlage80.size(); ++i) {
      if (kPlage80[i] == u) {
        trouve = static_cast<char>(0x80 + i);
        break;
      }
    }
    octets.append(trouve);
  }
  return octets;
}

bool EstUtf8Valide(QByteArrayView octets) {
  // Stateless counts a sequence cut off at the end as an error instead of waiting for more bytes.
  QStringDecoder decodeur(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // The conversion to QString is what runs the decoding, so hasError() means something only after
  // it.
  const QString texte = decodeur.decode(octets);
  return !decodeur.hasError();
}

QString DepuisUtf8OuWindows1252(QByteArrayView octets) {
  QStringDecoder decodeur(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString texte = decodeur.decode(octets);
  if (!decodeur.hasError()) return texte;
  return DepuisWindows1252(octets);
}

QString TexteAffiche(const QString& texte) {
  QString sortie;
  sortie.reserve(texte.size());
  for (qsizetype i = 0; i < texte.size(); ++i) {
    const QChar c = texte[i];
    if (c == u'\r') {
      if (i + 1 < texte.size() && texte[i + 1] == u'\n') ++i;
      sortie.append(u'\n');
    } else if (c == u'&' && i + 1 < texte.size() && texte[i + 1] == u'&') {
      // Pairs are taken left to right: "&&&" gives "&&", its last "&" standing alone.
      sortie.append(u'&');
      ++i;
    } else {
      sortie.append(c);
    }
  }
  return sortie;
}

QString TexteInfoBulle(const QString& texte) {
  const QString affiche = TexteAffiche(texte);
  // Qt takes a tip for markup when it holds a tag or an entity; such a text
  // is escaped and kept on its lines.
  if (!affiche.contains(u'<') && !affiche.contains(u'&')) return affiche;
  return QStringLiteral("<p style=\"white-space:pre\">") + affiche.toHtmlEscaped() + QStringLiteral("</p>");
}
