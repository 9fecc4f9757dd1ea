#include "DocumentAnnuaire.h"

#include "Decodage.h"
#include "FenetreStation.h"
#include "Texte.h"
#include "XMLParser.h"

#include <QSet>
#include <QTimer>

int TagHorloge(const QTimer& horloge) { return horloge.property("Tag").toInt(); }

void ChangerTagHorloge(QTimer& horloge, int tag) { horloge.setProperty("Tag", tag); }

QStringList LignesTexte(const QString& texte) {
  QStringList lignes;
  qsizetype debut = 0;
  for (qsizetype i = 0; i < texte.size(); ++i) {
    const QChar c = texte[i];
    if (c == u'\r' || c == u'\n') {
      lignes.append(texte.sliced(debut, i - debut));
      if (c == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n') ++i;
      debut = i + 1;
    }
  }
  if (debut < texte.size()) lignes.append(texte.sliced(debut));
  return lignes;
}

TDocumentAnnuaire::TDocumentAnnuaire(IFenetreStation& fenetre) : fenetre_(fenetre) {}

void TDocumentAnnuaire::AppliquerDocument(const QString& texte) {
  const QStringList lignes = LignesTexte(texte);
  for (const QString& ligne : lignes) {
    const qsizetype deuxPoints = ligne.indexOf(u':');
    if (deuxPoints < 0) continue;
    const QString nom = ligne.first(deuxPoints).toLower();
    const QString valeur = ligne.sliced(deuxPoints + 1);
    if (nom == QLatin1String("dedi")) {
      fenetre_.AppliquerModeDedicace(LireEntier(valeur, -1));
    } else if (nom == QLatin1String("con")) {
      fenetre_.ChangerIntervalleCheckConnectes(300000);
      fenetre_.ReinitialiserConnectes();
      const int n = LireEntier(valeur, 0);
      if (n < 1)
        fenetre_.AfficherNombreConnectes(QString());
      else
        fenetre_.AfficherNombreConnectes(QString::number(n) + QStringLiteral(" connecté") +
                                         (n > 1 ? QStringLiteral("s") : QString()));
    } else if (nom == QLatin1String("msg")) {
      fenetre_.ChangerIntervalleCheckConnectes(300000);
      fenetre_.AfficherMessage(valeur);
    } else if (nom == QLatin1String("newsletter")) {
      fenetre_.AppliquerNewsletter(valeur);
    } else if (nom == QLatin1String("season")) {
      fenetre_.ChangerSaison(LireEntier(valeur, -1));
    } else if (nom == QLatin1String("podcasts")) {
      AppliquerPodcasts(valeur);
    }
  }
}

void TDocumentAnnuaire::AppliquerPodcasts(const QString& valeur) {
  DatePodcasts = QDateTime::currentDateTime();
  if (Rogner(valeur).isEmpty()) {
    Podcasts.clear();
  } else {
    try {
      const QByteArray xml = Gunzip(DecoderBase64(valeur));
      LirePodcasts(DepuisWindows1252(xml), Podcasts);
    } catch (...) {
      Podcasts.clear();
    }
  }
  fenetre_.RemplirListePodcasts();
}

namespace {

QString TexteEnfant(const TXMLTag& balise, const QString& nom, bool* present = nullptr) {
  const TXMLTag* enfant = balise.EnfantNomme(nom);
  if (present) *present = enfant != nullptr;
  return enfant ? enfant->Texte : QString();
}

}  // namespace

bool LirePodcasts(const QString& xml, TPodcasts& podcasts) {
  TXMLParser analyseur;
  analyseur.Analyser(xml);
  TXMLDocument& doc = *analyseur.Document;
  const TXMLTag* liste = doc.ChercherBalise(QStringLiteral("podcasts"), doc.Racine.get(), true);
  if (!liste) return false;

  podcasts.clear();
  QSet<QString> cles;
  for (const auto& enfant : liste->Enfants) {
    const TXMLTag& c = *enfant;
    if (c.Nom.compare(QLatin1String("podcast"), Qt::CaseInsensitive) != 0) continue;
    const TAttribut* id = c.Attribut(QStringLiteral("id"));
    if (!id) continue;

    TPodcast e;
    e.Id = LireEntier(id->Valeur, 0);
    if (e.Id < 0) e.Id = 0;
    bool typePresent = false;
    const QString type = Rogner(TexteEnfant(c, QStringLiteral("type"), &typePresent));
    e.Type = typePresent && !type.isEmpty() ? type.first(1).toUpper() : QString();
    e.Date = LireEntier(TexteEnfant(c, QStringLiteral("date")), 0);
    e.Style = DecoderEntites(Rogner(TexteEnfant(c, QStringLiteral("style"))));
    e.Nom = DecoderEntites(Rogner(TexteEnfant(c, QStringLiteral("nom"))));
    e.UrlSite = Rogner(TexteEnfant(c, QStringLiteral("url_site")));
    e.UrlAudio = Rogner(TexteEnfant(c, QStringLiteral("url_audio")));

    const bool typeValide = e.Type == QLatin1String("N") || e.Type == QLatin1String("I") || e.Type == QLatin1String("L");
    if (e.Id == 0 || !typeValide || e.Date <= 0 || e.Nom.isEmpty() || e.UrlAudio.isEmpty()) continue;
    e.Cle = e.Type.toUpper() + QString::number(e.Id);
    if (cles.contains(e.Cle)) continue;
    cles.insert(e.Cle);
    podcasts.append(e);
  }
  return true;
}
