#include "TextePodcast.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QTextLayout>

namespace {

bool Blanc(QChar c) { return c.unicode() <= ' '; }

// Delphi's Trim: every character up to the space goes at both ends.
QString Rogner(const QString& texte) {
  qsizetype debut = 0;
  qsizetype fin = texte.size();
  while (debut < fin && Blanc(texte.at(debut))) ++debut;
  while (fin > debut && Blanc(texte.at(fin - 1))) --fin;
  return texte.mid(debut, fin - debut);
}

QString DateLocale(std::int64_t local) {
  // The low 32 bits of the local time, read as a Unix time.
  const auto secondes = static_cast<qint64>(static_cast<qint32>(static_cast<std::uint32_t>(local)));
  return QDateTime::fromSecsSinceEpoch(secondes, Qt::UTC).toString(QStringLiteral("dd/MM/yyyy"));
}

QString Detail(const TPodcastData& D, const QString& date) {
  QString texte;
  const QChar genre = D.Type.isEmpty() ? QChar() : D.Type.at(0);
  if (genre == u'I')
    texte = QStringLiteral("Interview %1 du %2").arg(D.Style, date);
  else if (genre == u'L')
    texte = QStringLiteral("Live %1 du %2").arg(D.Style, date);
  else
    texte = QStringLiteral("News n°%1 du %2").arg(D.Id).arg(date);
  return ReplierBlancs(texte);
}

}  // namespace

QString ReplierBlancs(const QString& texte) {
  const QString rogne = Rogner(texte);
  QString resultat;
  resultat.reserve(rogne.size());
  for (qsizetype i = 0; i < rogne.size(); ++i) {
    if (rogne.at(i) == u' ' && i + 1 < rogne.size() && rogne.at(i + 1) == u' ') {
      resultat.append(u' ');
      ++i;  // the pair becomes one blank; the scan goes on after it
    } else {
      resultat.append(rogne.at(i));
    }
  }
  return resultat;
}

QString TextePodcast(const TPodcastData& D, int ligne) {
  if (ligne == 1) return Rogner(D.Nom);
  if (ligne != 2) return {};
  return Detail(D, DateLocale(UnixUTCToLocal(static_cast<std::uint32_t>(D.Date))));
}

QString TextePodcast(const TPodcastData& D, int ligne, const TTimeZoneInformation& zone) {
  if (ligne == 1) return Rogner(D.Nom);
  if (ligne != 2) return {};
  return Detail(D, DateLocale(UnixUTCToLocal(static_cast<std::uint32_t>(D.Date), zone)));
}

QString TexteDuree(qint32 secondes) {
  qint64 s = std::max<qint32>(0, secondes);
  QString texte;
  if (s >= 3600) {
    texte = QStringLiteral("%1:").arg(s / 3600, 2, 10, QLatin1Char('0'));
    s -= 3600 * (s / 3600);
  }
  return texte + QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString LigneAffichee(const QString& texte, int position, int largeur, const QFont& police) {
  const QFontMetrics mesure(police);
  if (largeur <= 0 || texte.isEmpty()) return largeur <= 0 ? QString() : texte;
  // A row shows a few hundred characters at most: a name of any length
  // costs no more than that to measure.
  constexpr qsizetype kCaracteresMesures = 1024;
  const QString debut = texte.left(kCaracteresMesures);
  // Fast path: a line that fits is drawn whole, from its first character.
  if (debut.size() == texte.size() && mesure.horizontalAdvance(texte) <= largeur) return texte;
  const QString s = texte.mid(std::max(1, position) - 1, kCaracteresMesures);
  if (s.size() < kCaracteresMesures && mesure.horizontalAdvance(s) <= largeur) return s;
  // The first line of s broken at blanks (an over-long word is cut).
  QTextLayout mise(s, police);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  mise.setTextOption(option);
  mise.beginLayout();
  QTextLine ligne = mise.createLine();
  ligne.setLineWidth(largeur);
  mise.endLayout();
  QString premiere = s.left(ligne.isValid() ? ligne.textLength() : 0);
  while (!premiere.isEmpty() && premiere.back() == u' ') premiere.chop(1);
  // Ended by an ellipsis, which takes its room from the line's end.
  const QString points = QStringLiteral("…");
  while (!premiere.isEmpty() && mesure.horizontalAdvance(premiere + points) > largeur) premiere.chop(1);
  return premiere + points;
}
