/*
 * Supplies the station's addresses and other fixed settings from build macros, with one
 * environment variable, read at each call, taking precedence for the two addresses.
 */
#include "Construction.h"

#include "ConstructionValeurs.h"

namespace {

// A variable holding only blanks counts as unset.
QString Surcharge() { return qEnvironmentVariable("AMPLIPHONIE_STATION_URL").trimmed(); }

QString SansBarreFinale(QString adresse) {
  while (adresse.endsWith(u'/')) adresse.chop(1);
  return adresse;
}

}  // namespace

QString AdresseStation() {
  const QString s = Surcharge();
  return SansBarreFinale(s.isEmpty() ? QStringLiteral(AMP_STATION_URL) : s);
}

QString AdresseSite() {
  const QString s = Surcharge();
  // An override ends with exactly one "/", however many it came with; the built-in address is
  // returned as written.
  return s.isEmpty() ? QStringLiteral(AMP_SITE_URL) : SansBarreFinale(s) + u'/';
}

QString MailAuteur() { return QStringLiteral(AMP_MAIL_AUTEUR); }
QString MailGraphiste() { return QStringLiteral(AMP_MAIL_GRAPHISTE); }
QString SiteAuteur() { return QStringLiteral(AMP_SITE_AUTEUR); }
QString CleChiffre() { return QString::fromUtf8(AMP_CLE_CHIFFRE); }
QString IdentifiantBureau() { return QStringLiteral(AMP_ID_BUREAU); }
