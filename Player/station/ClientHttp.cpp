#include "ClientHttp.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>

namespace {

constexpr const char* kAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";

struct Echange {
  QByteArray corps;
  std::chrono::steady_clock::time_point derniereDonnee = std::chrono::steady_clock::now();
  curl_off_t recu = 0;
  int delaiLecture = 0;
};

size_t Ecrire(char* donnees, size_t taille, size_t nombre, void* utilisateur) {
  auto* e = static_cast<Echange*>(utilisateur);
  e->corps.append(donnees, static_cast<qsizetype>(taille * nombre));
  return taille * nombre;
}

int Progression(void* utilisateur, curl_off_t, curl_off_t recu, curl_off_t, curl_off_t) {
  auto* e = static_cast<Echange*>(utilisateur);
  const auto maintenant = std::chrono::steady_clock::now();
  if (recu != e->recu) {
    e->recu = recu;
    e->derniereDonnee = maintenant;
    return 0;
  }
  const auto attente = std::chrono::duration_cast<std::chrono::milliseconds>(maintenant - e->derniereDonnee);
  return attente.count() > e->delaiLecture ? 1 : 0;
}

struct LibererCurl {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

}  // namespace

QByteArray ClientHttp::Get(const QString& adresse) {
  static const bool initialise = (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK);
  if (!initialise) throw ErreurHttp("libcurl indisponible");
  std::unique_ptr<CURL, LibererCurl> curl(curl_easy_init());
  if (!curl) throw ErreurHttp("libcurl indisponible");

  Echange echange;
  echange.delaiLecture = DelaiLecture;
  const QByteArray url = adresse.toUtf8();
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_USERAGENT, kAgent);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(DelaiConnexion > 0 ? DelaiConnexion : DelaiLecture));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Ecrire);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &echange);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progression);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &echange);

  const CURLcode resultat = curl_easy_perform(c);
  if (resultat != CURLE_OK) throw ErreurHttp(curl_easy_strerror(resultat));
  long statut = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &statut);
  if (statut < 200 || statut >= 400) throw ErreurHttp("réponse HTTP " + std::to_string(statut));
  return echange.corps;
}
