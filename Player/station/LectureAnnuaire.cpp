#include "LectureAnnuaire.h"

#include "Decodage.h"
#include "Texte.h"
#include "XMLParser.h"

#include <QSet>

#include <algorithm>

namespace {

// The address as it is, or empty when it holds a control character.
QString AdresseSansControle(const QString& adresse) {
  for (const QChar c : adresse)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return {};
  return adresse;
}

QString TexteEnfant(const TXMLTag& balise, const QString& nom, bool* present = nullptr) {
  const TXMLTag* enfant = balise.EnfantNomme(nom);
  if (present) *present = enfant != nullptr;
  return enfant ? enfant->Texte : QString();
}

// What is left of a document's bounds while its lines are read.
struct Reste {
  qsizetype octets;
  qsizetype travail;
  bool atteint = false;
};

// The "podcasts" value: Base64, gzip, Windows-1252, XML, records.
TLigneDocument LignePodcasts(const QString& valeur, Reste& reste, const std::function<bool()>& interrompre) {
  TLigneDocument ligne;
  ligne.Nom = TLigneDocument::TNom::Podcasts;
  ligne.Effet = TEffetPodcasts::Vider;
  if (Rogner(valeur).isEmpty()) return ligne;
  if (reste.atteint || (interrompre && interrompre())) {
    reste.atteint = true;
    return ligne;
  }
  QByteArray octets;
  try {
    octets = Gunzip(DecoderBase64(valeur), reste.octets);
  } catch (const ErreurGzipTropLong&) {
    // The document's size cap is reached: this list and every later one of
    // the document are emptied without further work.
    reste.octets = 0;
    reste.atteint = true;
    return ligne;
  } catch (const TErreurGzip&) {
    // Damaged data (not gzip, truncated, wrong CRC): the list is emptied.
    return ligne;
  }
  reste.octets -= octets.size();
  bool limite = false;
  qsizetype travail = 0;
  TPodcasts podcasts;
  const bool trouvee = LirePodcasts(DepuisWindows1252(octets), podcasts, reste.travail, &limite, &travail);
  reste.travail = std::max<qsizetype>(0, reste.travail - travail);
  if (limite) {
    reste.atteint = true;
    return ligne;
  }
  ligne.Effet = trouvee ? TEffetPodcasts::Remplacer : TEffetPodcasts::Garder;
  ligne.Podcasts = std::move(podcasts);
  return ligne;
}

}  // namespace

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

TDocumentLu LireDocument(const QString& texte, const TLimitesDocument& limites,
                         const std::function<bool()>& interrompre) {
  using TNom = TLigneDocument::TNom;
  TDocumentLu document;
  Reste reste{limites.TailleMaxOctets, limites.TravailMax};
  for (const QString& texteLigne : LignesTexte(texte)) {
    const qsizetype deuxPoints = texteLigne.indexOf(u':');
    if (deuxPoints < 0) continue;
    const QString nom = texteLigne.first(deuxPoints).toLower();
    const QString valeur = texteLigne.sliced(deuxPoints + 1);
    TLigneDocument ligne;
    if (nom == QLatin1String("dedi")) {
      ligne.Nom = TNom::Dedicace;
      ligne.Entier = LireEntier(valeur, -1);
    } else if (nom == QLatin1String("con")) {
      ligne.Nom = TNom::Connectes;
      ligne.Entier = LireEntier(valeur, 0);
    } else if (nom == QLatin1String("msg")) {
      ligne.Nom = TNom::Message;
      ligne.Valeur = valeur;
    } else if (nom == QLatin1String("newsletter")) {
      ligne.Nom = TNom::Newsletter;
      ligne.Valeur = valeur;
    } else if (nom == QLatin1String("season")) {
      ligne.Nom = TNom::Saison;
      ligne.Entier = LireEntier(valeur, -1);
    } else if (nom == QLatin1String("podcasts")) {
      ligne = LignePodcasts(valeur, reste, interrompre);
    } else {
      continue;
    }
    document.Lignes.append(std::move(ligne));
  }
  document.LimiteAtteinte = reste.atteint;
  return document;
}

bool LirePodcasts(const QString& xml, TPodcasts& podcasts, qsizetype travailMax, bool* limiteAtteinte,
                  qsizetype* travailFait) {
  TXMLParser analyseur;
  analyseur.TravailMax = travailMax;
  analyseur.Analyser(xml);
  if (limiteAtteinte) *limiteAtteinte = analyseur.LimiteAtteinte;
  if (travailFait) *travailFait = analyseur.TravailFait;
  if (analyseur.LimiteAtteinte) return false;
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
    // An address is put into a request line or handed to the desktop: one
    // that holds a line break or another control character could add
    // headers of its own, so it is dropped (a podcast without audio goes).
    e.UrlSite = AdresseSansControle(Rogner(TexteEnfant(c, QStringLiteral("url_site"))));
    e.UrlAudio = AdresseSansControle(Rogner(TexteEnfant(c, QStringLiteral("url_audio"))));

    const bool typeValide = e.Type == QLatin1String("N") || e.Type == QLatin1String("I") || e.Type == QLatin1String("L");
    if (e.Id == 0 || !typeValide || e.Date <= 0 || e.Nom.isEmpty() || e.UrlAudio.isEmpty()) continue;
    e.Cle = e.Type.toUpper() + QString::number(e.Id);
    if (cles.contains(e.Cle)) continue;
    cles.insert(e.Cle);
    podcasts.append(e);
  }
  return true;
}

QStringList NettoyerAdresses(const QStringList& lignes) {
  QStringList resultat;
  for (const QString& ligne : lignes) {
    const QString l = Rogner(ligne);
    if (!l.isEmpty()) resultat.append(AvecSchema(l));
  }
  return resultat;
}

void RetirerDoublons(QStringList& lignes) {
  QSet<QString> vus;
  QStringList resultat;
  for (const QString& ligne : lignes) {
    QString cle;
    if (CleServeur(ligne, cle)) {
      if (vus.contains(cle)) continue;
      vus.insert(cle);
    }
    resultat.append(ligne);
  }
  lignes = resultat;
}

TReponseAnnuaire LireReponseAnnuaire(const QString& corps, const TLimitesDocument& limites,
                                     const std::function<bool()>& interrompre) {
  TReponseAnnuaire reponse;
  const qsizetype etoile = corps.indexOf(u'*');
  reponse.Document = LireDocument(etoile >= 0 ? corps.sliced(etoile + 1) : corps, limites, interrompre);
  QStringList adresses = NettoyerAdresses(LignesTexte(etoile >= 0 ? corps.first(etoile) : corps));
  adresses.removeIf([](const QString& a) { return !LienValide(a); });
  RetirerDoublons(adresses);
  if (adresses.size() > kNombreMaxAdresses) adresses.resize(kNombreMaxAdresses);
  reponse.Adresses = std::move(adresses);
  return reponse;
}
