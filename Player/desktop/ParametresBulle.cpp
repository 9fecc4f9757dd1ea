/*
 * Packs "name=value" elements into one string and reads them back. JoindreParams and SeparerParams
 * are inverses for a list of non-empty elements; ValeurParam and EntierParam then search the
 * separated list.
 */
#include "ParametresBulle.h"

QString JoindreParams(const QStringList& elements) {
  QStringList entre;
  entre.reserve(elements.size());
  for (const QString& e : elements) {
    QString cite = e;
    // Doubling the quote keeps it apart from the closing one: Title=L'an;1 becomes
    // 'Title=L''an;1'.
    cite.replace(QLatin1Char('\''), QLatin1String("''"));
    entre.append(QLatin1Char('\'') + cite + QLatin1Char('\''));
  }
  return entre.join(QLatin1Char(';'));
}

// Accepts quoted and bare elements. A quote never closed runs to the end of the string, "a;;b"
// gives an empty middle element, and a final separator adds none.
QStringList SeparerParams(const QString& params) {
  QStringList elements;
  const qsizetype n = params.size();
  qsizetype i = 0;
  while (i < n) {
    QString element;
    if (params[i] == QLatin1Char('\'')) {
      ++i;
      while (i < n) {
        if (params[i] == QLatin1Char('\'')) {
          if (i + 1 < n && params[i + 1] == QLatin1Char('\'')) {
            element += QLatin1Char('\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        element += params[i++];
      }
      // Whatever follows the closing quote, up to the separator, belongs to the element.
      while (i < n && params[i] != QLatin1Char(';')) element += params[i++];
    } else {
      while (i < n && params[i] != QLatin1Char(';')) element += params[i++];
    }
    elements.append(element);
    if (i < n) ++i;  // the separator
  }
  return elements;
}

// The first match wins, whatever its case, and only the first "=" splits: "Text=a=b" gives "a=b".
// A missing name and an empty value both give an empty string.
QString ValeurParam(const QStringList& elements, const QString& nom) {
  for (const QString& e : elements) {
    const qsizetype egal = e.indexOf(QLatin1Char('='));
    if (egal < 0) continue;
    if (QStringView(e).left(egal).compare(nom, Qt::CaseInsensitive) == 0) return e.mid(egal + 1);
  }
  return {};
}

std::optional<int> EntierParam(const QStringList& elements, const QString& nom) {
  bool ok = false;
  const int valeur = ValeurParam(elements, nom).trimmed().toInt(&ok, 10);
  // An absent or empty value ends here too, as it does not convert.
  if (!ok) return std::nullopt;
  return valeur;
}

ExceptionParamsBulle::ExceptionParamsBulle(const QString& nom)
    : std::invalid_argument("balloon parameter missing or not a number: " + nom.toStdString()) {}
