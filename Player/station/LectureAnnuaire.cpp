#include "LectureAnnuaire.h"

#include "Decodage.h"
#include "ReductionDocument.h"
#include "Texte.h"
#include "XMLParser.h"

#include <QSet>

#include <algorithm>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// Longer than any way of writing a 32-bit number with blanks around it.
constexpr qsizetype kLongueurMaxNombre = 64;

// What is left of a document's bounds while its lines are read.
struct Reste {
  qsizetype octets;
  qsizetype travail;
  bool atteint = false;
};

// The "podcasts" value: Base64, gzip, Windows-1252, XML, records.
TLigneDocument LignePodcasts(QStringView valeur, Reste& reste, const std::function<bool()>& interrompre) {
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
    // The document's size cap is reached: this list and every older one of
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
  QString xml = DepuisWindows1252(octets);
  octets = QByteArray();
  const bool trouvee = LirePodcasts(xml, podcasts, reste.travail, &limite, &travail);
  reste.travail = std::max<qsizetype>(0, reste.travail - travail);
  if (limite) {
    reste.atteint = true;
    return ligne;
  }
  ligne.Effet = trouvee ? TEffetPodcasts::Remplacer : TEffetPodcasts::Garder;
  ligne.Podcasts = std::move(podcasts);
  return ligne;
}

// The one "podcasts" line a reduced document applies: the time of the last
// line, the list of the last one that empties or replaces it. One list is
// decoded at a time in the process (the directory and presence workers may
// both be reading), and the memory it took goes back to the system after.
TLigneDocument LignePodcastsReduite(const TReductionDocument& reduction, Reste& reste,
                                    const std::function<bool()>& interrompre) {
  static std::mutex unDecodageALaFois;
  const std::lock_guard<std::mutex> verrou(unDecodageALaFois);
  TLigneDocument ligne;
  ligne.Nom = TLigneDocument::TNom::Podcasts;
  ligne.Effet = reduction.ViderAvantListes() ? TEffetPodcasts::Vider : TEffetPodcasts::Garder;
  const QVector<QStringView>& listes = reduction.ListesPodcasts();
  bool decidee = false;
  for (auto it = listes.rbegin(); it != listes.rend() && !decidee; ++it) {
    TLigneDocument lue = LignePodcasts(*it, reste, interrompre);
    if (lue.Effet != TEffetPodcasts::Garder) {
      ligne = std::move(lue);
      decidee = true;
    }
  }
  if (!decidee && reduction.ListesOubliees()) {
    // Older lists were dropped unread: what they held is not known.
    ligne.Effet = TEffetPodcasts::Vider;
    reste.atteint = true;
  }
#ifdef __GLIBC__
  if (!listes.isEmpty()) malloc_trim(0);
#endif
  return ligne;
}

// Calls `f` with each line of the text (ended by CR, LF or CR LF), as views.
template <class F>
void PourChaqueLigne(QStringView texte, F&& f) {
  qsizetype debut = 0;
  for (qsizetype i = 0; i < texte.size(); ++i) {
    const QChar c = texte[i];
    if (c == u'\r' || c == u'\n') {
      f(texte.sliced(debut, i - debut));
      if (c == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n') ++i;
      debut = i + 1;
    }
  }
  if (debut < texte.size()) f(texte.sliced(debut));
}

}  // namespace

QStringList LignesTexte(const QString& texte) {
  QStringList lignes;
  PourChaqueLigne(texte, [&lignes](QStringView ligne) { lignes.append(ligne.toString()); });
  return lignes;
}

TDocumentLu LireDocument(const QString& texte, const TLimitesDocument& limites,
                         const std::function<bool()>& interrompre) {
  using TNom = TLigneDocument::TNom;
  TReductionDocument reduction;
  qsizetype rang = 0;
  PourChaqueLigne(texte, [&](QStringView texteLigne) {
    ++rang;
    const qsizetype deuxPoints = texteLigne.indexOf(u':');
    if (deuxPoints < 0) return;
    const QStringView nom = texteLigne.first(deuxPoints);
    const QStringView valeur = texteLigne.sliced(deuxPoints + 1);
    const auto est = [&nom](const char* n) { return nom.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    TLigneDocument ligne;
    if (est("dedi")) {
      ligne.Nom = TNom::Dedicace;
      ligne.Entier = LireEntier(valeur, -1);
    } else if (est("con")) {
      ligne.Nom = TNom::Connectes;
      ligne.Entier = LireEntier(valeur, 0);
    } else if (est("msg")) {
      ligne.Nom = TNom::Message;
      ligne.Valeur = valeur.first(std::min(valeur.size(), kLongueurMaxMessage)).toString();
    } else if (est("newsletter")) {
      ligne.Nom = TNom::Newsletter;
      // The value reads as a number: one longer than a number can be
      // written is kept as the number it reads as, not carried whole.
      ligne.Valeur =
          valeur.size() <= kLongueurMaxNombre ? valeur.toString() : QString::number(LireEntier(Rogner(valeur), -1));
    } else if (est("season")) {
      ligne.Nom = TNom::Saison;
      ligne.Entier = LireEntier(valeur, -1);
    } else if (est("podcasts")) {
      reduction.AjouterPodcasts(valeur, rang);
      return;
    } else {
      return;
    }
    reduction.Ajouter(ligne, rang);
  });

  TDocumentLu document;
  QVector<std::pair<qsizetype, TLigneDocument>> lignes = reduction.Lignes();
  if (reduction.RangPodcasts() >= 0) {
    Reste reste{limites.TailleMaxOctets, limites.TravailMax};
    TLigneDocument podcasts = LignePodcastsReduite(reduction, reste, interrompre);
    const auto place =
        std::find_if(lignes.begin(), lignes.end(), [&](const auto& l) { return l.first > reduction.RangPodcasts(); });
    lignes.insert(place, {reduction.RangPodcasts(), std::move(podcasts)});
    document.LimiteAtteinte = reste.atteint;
  }
  document.Lignes.reserve(lignes.size());
  for (auto& [r, ligne] : lignes) document.Lignes.append(std::move(ligne));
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

    const bool typeValide =
        e.Type == QLatin1String("N") || e.Type == QLatin1String("I") || e.Type == QLatin1String("L");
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
  // Cleaned, checked and without doubles line by line, up to the cap: the
  // same list as the whole part read at once, without copying it.
  QSet<QString> serveurs;
  PourChaqueLigne(etoile >= 0 ? QStringView(corps).first(etoile) : QStringView(corps), [&](QStringView ligne) {
    if (reponse.Adresses.size() >= kNombreMaxAdresses) return;
    const QString l = Rogner(ligne);
    if (l.isEmpty()) return;
    const QString adresse = AvecSchema(l);
    if (!LienValide(adresse)) return;
    QString cle;
    if (CleServeur(adresse, cle)) {
      if (serveurs.contains(cle)) return;
      serveurs.insert(cle);
    }
    reponse.Adresses.append(adresse);
  });
  return reponse;
}
