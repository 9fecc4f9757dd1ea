#include "LiensAPropos.h"

#include <QUrlQuery>

#include "Noms.h"

QString BulleMailAuteur() { return QStringLiteral("Envoyer un mail à l'auteur"); }

QString BulleMailGraphiste() { return QStringLiteral("Envoyer un mail au designer"); }

QString SujetMail(const QString& version) { return QString::fromUtf8(kNomProgramme) + u' ' + version; }

QUrl LienMail(const QString& adresse, const QString& version) {
  QUrl lien;
  lien.setScheme(QStringLiteral("mailto"));
  lien.setPath(adresse, QUrl::DecodedMode);
  QUrlQuery requete;
  // A query item's value in decoded form: "&", "=", "+", "#" and "%" are
  // encoded when the link is written out.
  requete.addQueryItem(QStringLiteral("subject"), QString(SujetMail(version)).replace(u'%', QStringLiteral("%25")));
  lien.setQuery(requete);
  return lien;
}
