#include "ClientHttp.h"

#include "Texte.h"

#include <QStringDecoder>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using Horloge = std::chrono::steady_clock;

constexpr const char* kAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";

// State of one exchange, touched by libcurl's callbacks on the calling thread.
struct Echange {
  QByteArray corps;
  Horloge::time_point derniereDonnee = Horloge::now();
  bool connecte = false;
  bool tropLong = false;
  const std::function<bool()>* interrompre = nullptr;
  bool interrompu = false;

  bool Interrompu() {
    if (!interrompu && interrompre && *interrompre && (*interrompre)()) interrompu = true;
    return interrompu;
  }
};

// Longest wait on the sockets between two looks at the interruption.
constexpr int kAttenteMaxMs = 100;

// libcurl's progress callback: a non-zero answer aborts the transfer.
int Progression(void* utilisateur, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Echange*>(utilisateur)->Interrompu() ? 1 : 0;
}

size_t Ecrire(char* donnees, size_t taille, size_t nombre, void* utilisateur) {
  auto* e = static_cast<Echange*>(utilisateur);
  const size_t n = taille * nombre;
  e->derniereDonnee = Horloge::now();
  if (e->corps.size() + static_cast<qsizetype>(n) > TClientHttp::TailleMaxReponse) {
    e->tropLong = true;
    e->corps.clear();
    return 0;  // ends the transfer with an error
  }
  e->corps.append(donnees, static_cast<qsizetype>(n));
  return n;
}

size_t EnTete(char*, size_t taille, size_t nombre, void* utilisateur) {
  static_cast<Echange*>(utilisateur)->derniereDonnee = Horloge::now();
  return taille * nombre;
}

// Called once the connection is made, before the request goes out: from now
// on the read time-out counts.
int Connecte(void* utilisateur, char*, char*, int, int) {
  auto* e = static_cast<Echange*>(utilisateur);
  e->connecte = true;
  e->derniereDonnee = Horloge::now();
  return CURL_PREREQFUNC_OK;
}

struct LibererEasy {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct LibererMulti {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct LibererMime {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct LibererListe {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void InitialiserCurl() {
  static const bool initialise = (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK);
  if (!initialise) throw TErreurHttp("libcurl indisponible");
}

QByteArray JeuDeCaracteres(const QByteArray& typeContenu) {
  const QByteArray minuscule = typeContenu.toLower();
  const qsizetype i = minuscule.indexOf("charset=");
  if (i < 0) return {};
  QByteArray nom = typeContenu.mid(i + 8);
  const qsizetype fin = nom.indexOf(';');
  if (fin >= 0) nom.truncate(fin);
  nom = nom.trimmed();
  if (nom.size() >= 2 && nom.startsWith('"') && nom.endsWith('"')) nom = nom.mid(1, nom.size() - 2);
  return nom.trimmed();
}

}  // namespace

TClientHttp::Reponse TClientHttp::Echanger(const QString& adresse, const QList<TChampFormulaire>* champs) {
  InitialiserCurl();
  std::unique_ptr<CURL, LibererEasy> easy(curl_easy_init());
  std::unique_ptr<CURLM, LibererMulti> multi(curl_multi_init());
  if (!easy || !multi) throw TErreurHttp("libcurl indisponible");
  CURL* c = easy.get();

  Echange echange;
  const QByteArray url = adresse.toUtf8();
  const long delaiConnexion = DelaiConnexion > 0 ? DelaiConnexion : DelaiLecture;
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_USERAGENT, kAgent);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // An exchange that ends while the host name is still being resolved (an
  // interruption, a time-out) does not wait for the resolver's thread, which
  // nothing interrupts: it is left to end by itself.
  curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // No proxy is set here: libcurl's defaults apply, the desktop's proxy
  // variables (http_proxy, https_proxy, all_proxy, no_proxy) included.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, delaiConnexion > 0 ? delaiConnexion : 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Ecrire);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &echange);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, EnTete);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &echange);
  curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, Connecte);
  curl_easy_setopt(c, CURLOPT_PREREQDATA, &echange);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(TailleMaxReponse));
  echange.interrompre = &Interrompre;
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progression);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &echange);

  std::unique_ptr<curl_mime, LibererMime> mime;
  std::unique_ptr<curl_slist, LibererListe> entetes;
  if (champs) {
    mime.reset(curl_mime_init(c));
    for (const TChampFormulaire& champ : *champs) {
      curl_mimepart* partie = curl_mime_addpart(mime.get());
      const QByteArray nom = VersWindows1252(champ.Nom);
      const QByteArray valeur = VersWindows1252(champ.Valeur);
      curl_mime_name(partie, nom.constData());
      curl_mime_data(partie, valeur.constData(), static_cast<size_t>(valeur.size()));
      curl_mime_type(partie, "text/plain; charset=utf-8");
      curl_mime_encoder(partie, "8bit");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    entetes.reset(curl_slist_append(nullptr, "Expect:"));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, entetes.get());
  }

  if (curl_multi_add_handle(multi.get(), c) != CURLM_OK) throw TErreurHttp("libcurl indisponible");
  struct Retirer {
    CURLM* m;
    CURL* c;
    ~Retirer() { curl_multi_remove_handle(m, c); }
  } retirer{multi.get(), c};

  // The read time-out is the longest time without data, the overall bound
  // the longest exchange, both to the millisecond: the loop waits on the
  // sockets no longer than what is left of either, nor than kAttenteMaxMs so
  // that an interruption is seen at once.
  using std::chrono::milliseconds;
  const auto delai = milliseconds(DelaiLecture);
  const auto total = milliseconds(std::max<long>(DelaiTotal, delaiConnexion + DelaiLecture));
  const auto debut = Horloge::now();
  const auto resteMs = [](Horloge::duration reste) {
    return static_cast<int>(std::chrono::ceil<milliseconds>(reste).count());
  };
  for (;;) {
    if (echange.Interrompu()) throw TErreurHttp("échange interrompu");
    int actifs = 0;
    if (curl_multi_perform(multi.get(), &actifs) != CURLM_OK) throw TErreurHttp("échec de libcurl");
    if (actifs == 0) break;
    const auto maintenant = Horloge::now();
    if (maintenant - debut >= total) throw TErreurHttp("délai total dépassé");
    int attente = std::min(kAttenteMaxMs, resteMs(total - (maintenant - debut)));
    if (echange.connecte) {
      const auto ecoule = maintenant - echange.derniereDonnee;
      if (ecoule >= delai) throw TErreurHttp("délai de lecture dépassé");
      attente = std::min(attente, resteMs(delai - ecoule));
    }
    if (curl_multi_poll(multi.get(), nullptr, 0, attente, nullptr) != CURLM_OK) throw TErreurHttp("échec de libcurl");
  }

  CURLcode resultat = CURLE_OK;
  int restants = 0;
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &restants))
    if (message->msg == CURLMSG_DONE) resultat = message->data.result;
  if (echange.interrompu || resultat == CURLE_ABORTED_BY_CALLBACK) throw TErreurHttp("échange interrompu");
  if (echange.tropLong || resultat == CURLE_FILESIZE_EXCEEDED) throw TErreurHttp("réponse trop longue");
  if (resultat != CURLE_OK) throw TErreurHttp(curl_easy_strerror(resultat));
  long statut = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &statut);
  if (statut < 200 || statut >= 400) throw TErreurHttp("réponse HTTP " + std::to_string(statut));
  Reponse reponse;
  reponse.corps = std::move(echange.corps);
  char* type = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) reponse.typeContenu = type;
  return reponse;
}

QString TClientHttp::Decoder(const QByteArray& corps, const QByteArray& typeContenu) {
  const QByteArray nom = JeuDeCaracteres(typeContenu).toLower();
  if (nom.isEmpty() || nom == "windows-1252" || nom == "cp1252" || nom == "x-cp1252") return DepuisWindows1252(corps);
  QStringDecoder decodeur(nom.constData(), QStringConverter::Flag::Stateless);
  if (!decodeur.isValid()) return DepuisWindows1252(corps);
  QString texte = decodeur.decode(corps);
  // Scripts that print Windows-1252 under a server's default UTF-8 header:
  // bytes that are not UTF-8 are read as what the station speaks.
  if (decodeur.hasError() && QStringConverter::encodingForName(nom.constData()) == QStringConverter::Utf8)
    return DepuisWindows1252(corps);
  return texte;
}

QByteArray TClientHttp::Get(const QString& adresse) { return Echanger(adresse, nullptr).corps; }

QString TClientHttp::GetTexte(const QString& adresse) {
  const Reponse reponse = Echanger(adresse, nullptr);
  return Decoder(reponse.corps, reponse.typeContenu);
}

QString TClientHttp::PostFormulaire(const QString& adresse, const QList<TChampFormulaire>& champs) {
  const Reponse reponse = Echanger(adresse, &champs);
  return Decoder(reponse.corps, reponse.typeContenu);
}
