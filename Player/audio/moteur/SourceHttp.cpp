/*
 * Runs one HTTP transfer at a time on a curl multi handle and hands what arrives to the caller's
 * callbacks. Lire loops over libcurl's perform and poll calls; from inside perform, on the same
 * thread, libcurl calls EnTete for header lines and Ecrire for body blocks. EnTete fills reponse_,
 * and the first body block makes Ecrire call Annoncer, which judges the status and passes reponse_
 * on. These methods share the per-transfer members that Lire resets at its start, so a second Lire
 * must not begin before the first returns.
 */
#include "SourceHttp.h"

#include "Noms.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

#include <curl/curl.h>

namespace {

std::string Minuscules(std::string_view texte) {
  std::string t(texte);
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return t;
}

std::string_view Rogner(std::string_view texte) {
  while (!texte.empty() && std::isspace(static_cast<unsigned char>(texte.front()))) texte.remove_prefix(1);
  while (!texte.empty() && std::isspace(static_cast<unsigned char>(texte.back()))) texte.remove_suffix(1);
  return texte;
}

// Reads the leading digits and stops at the first other character, so "100-199/1000" gives 100.
// Without a leading digit, as in "*", or on overflow the result is -1, which callers take as
// unknown.
std::int64_t Nombre(std::string_view texte) {
  std::int64_t n = 0;
  bool chiffre = false;
  for (char c : texte) {
    if (c < '0' || c > '9') break;
    // Tested before multiplying, so that n * 10 + 9 still fits; a few values just under INT64_MAX
    // are refused as well.
    if (n > (INT64_MAX - 9) / 10) return -1;
    n = n * 10 + (c - '0');
    chiffre = true;
  }
  return chiffre ? n : -1;
}

// The icy-* lines a station sends are a few hundred bytes; more is dropped.
constexpr std::size_t kEnTetesIcyMax = 64 * 1024;

struct TLiberationEasy {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TLiberationListe {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

TSourceHttp::TSourceHttp() {
  static std::once_flag initialise;
  // call_once makes concurrent first constructors wait until libcurl's global state is ready.
  std::call_once(initialise, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  if (!multi_) throw std::bad_alloc();
}

TSourceHttp::~TSourceHttp() { curl_multi_cleanup(multi_); }

// Cuts short the curl_multi_poll in Lire; the loop then runs perform again and asks Arreter.
void TSourceHttp::Reveiller() { curl_multi_wakeup(multi_); }

// Returns the full byte count on every path, even for lines it ignores, because libcurl aborts the
// transfer on any other value.
std::size_t TSourceHttp::EnTete(char* texte, std::size_t taille, std::size_t nombre, void* moi) {
  auto& soi = *static_cast<TSourceHttp*>(moi);
  const std::size_t n = taille * nombre;
  const std::string_view ligne = Rogner(std::string_view(texte, n));
  TReponseHttp& r = soi.reponse_;
  if (ligne.rfind("HTTP/", 0) == 0 || ligne.rfind("ICY ", 0) == 0) {
    r = TReponseHttp{};  // a new response (after a redirect or an interim one)
    return n;
  }
  const auto deuxPoints = ligne.find(':');
  if (deuxPoints == std::string_view::npos) return n;
  const std::string nom = Minuscules(Rogner(ligne.substr(0, deuxPoints)));
  const std::string_view valeur = Rogner(ligne.substr(deuxPoints + 1));
  if (nom == "content-type") {
    r.Type = std::string(valeur.substr(0, 256));
  } else if (nom == "icy-metaint") {
    const std::int64_t v = Nombre(valeur);
    // Only 1 to 16777215 is kept. A larger number, or the -1 of an unreadable one, becomes 0.
    r.IntervalleMeta = v > 0 && v < (1 << 24) ? std::size_t(v) : 0;
  } else if (nom == "accept-ranges") {
    r.Plages = Minuscules(valeur) == "bytes";
  } else if (nom == "content-length") {
    // Content-Range assigns its total unconditionally, while this only fills a gap. With "bytes
    // 100-999/1000" and a Content-Length of 900, Taille ends at 1000 in either order.
    if (r.Taille < 0) r.Taille = Nombre(valeur);
  } else if (nom == "content-range") {
    // "bytes 100-199/1000"
    const std::string v = Minuscules(valeur);
    if (v.rfind("bytes ", 0) == 0) {
      r.Debut = std::max<std::int64_t>(0, Nombre(std::string_view(v).substr(6)));
      if (const auto barre = v.find('/'); barre != std::string::npos)
        r.Taille = Nombre(std::string_view(v).substr(barre + 1));
      r.Plages = true;
    }
  }
  // Kept as "name: value" lines, however the server spaced them.
  if (nom.rfind("icy-", 0) == 0 && nom != "icy-metaint" && r.EnTetesIcy.size() + ligne.size() + 3 <= kEnTetesIcyMax) {
    // The size test adds 3 because ligne already counts the colon; only the space and the line end
    // can come on top.
    r.EnTetesIcy.append(Rogner(ligne.substr(0, deuxPoints)));
    r.EnTetesIcy.append(": ");
    r.EnTetesIcy.append(valeur);
    r.EnTetesIcy.append("\r\n");
  }
  return n;
}

// Runs at the first body block, when the final response's headers are complete. A refused status
// sets statutRefuse_, which lets Lire tell it from a stop by the callback, since both make Ecrire
// return 0.
bool TSourceHttp::Annoncer() {
  annoncee_ = true;
  long statut = 0;
  curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &statut);
  reponse_.Statut = statut;
  const bool attendu = statut == 200 || (statut == 206 && debutDemande_ > 0) || (statut == 0);
  if (!attendu) {
    statutRefuse_ = true;
    return false;
  }
  // A 200 to a range request starts at the beginning; its length is the whole.
  if (statut == 200) reponse_.Debut = 0;
  return rappels_->Reponse(reponse_);
}

// Returning 0 for a non-empty block makes libcurl end the transfer with CURLE_WRITE_ERROR, which
// Lire translates.
std::size_t TSourceHttp::Ecrire(char* texte, std::size_t taille, std::size_t nombre, void* moi) {
  auto& soi = *static_cast<TSourceHttp*>(moi);
  const std::size_t n = taille * nombre;
  if (!soi.annoncee_ && !soi.Annoncer()) return 0;
  if (soi.rappels_->Arreter()) return 0;
  if (!soi.rappels_->Corps(std::string_view(texte, n))) return 0;
  return n;
}

TFinHttp TSourceHttp::Lire(const std::string& adresse, std::int64_t debut, long delaiConnexionMs,
                           const TRappels& rappels) {
  std::unique_ptr<CURL, TLiberationEasy> easy(curl_easy_init());
  if (!easy) throw std::bad_alloc();
  CURL* c = easy.get();
  // Annoncer needs the handle for the status; the pointer is cleared before the unique_ptr frees
  // it.
  easy_ = c;
  rappels_ = &rappels;
  reponse_ = TReponseHttp{};
  annoncee_ = false;
  statutRefuse_ = false;
  debutDemande_ = debut;

  // libcurl keeps this pointer without copying the list, so entetes has to outlive the transfer.
  std::unique_ptr<curl_slist, TLiberationListe> entetes(curl_slist_append(nullptr, "Icy-MetaData: 1"));
  if (!entetes) throw std::bad_alloc();
  curl_easy_setopt(c, CURLOPT_URL, adresse.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, entetes.get());
  curl_easy_setopt(c, CURLOPT_USERAGENT, kNomProgramme);
  // Keeps libcurl from using signals, which do not suit a transfer running outside the main
  // thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // A stream abandoned while its host name is still being resolved does not
  // wait for the resolver's thread, which nothing interrupts.
  curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
  // A zero would select libcurl's own long default, hence the minimum of 1 ms.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, delaiConnexionMs));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* magasin = std::getenv("SSL_CERT_FILE"); magasin && *magasin)
    curl_easy_setopt(c, CURLOPT_CAINFO, magasin);
  if (debut > 0) {
    const std::string plage = std::to_string(debut) + "-";
    curl_easy_setopt(c, CURLOPT_RANGE, plage.c_str());  // copied by libcurl
  }
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TSourceHttp::EnTete);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TSourceHttp::Ecrire);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 16L * 1024);

  if (curl_multi_add_handle(multi_, c) != CURLM_OK) throw std::bad_alloc();
  CURLcode code = CURLE_OK;
  bool fini = false;
  bool arretee = false;
  while (!fini) {
    int enCours = 0;
    if (curl_multi_perform(multi_, &enCours) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    int restants = 0;
    // Results are read before Arreter is asked, so a transfer that has just ended is reported by
    // its own result and not as stopped.
    while (CURLMsg* message = curl_multi_info_read(multi_, &restants)) {
      if (message->msg == CURLMSG_DONE) {
        code = message->data.result;
        fini = true;
      }
    }
    if (fini) break;
    if (rappels.Arreter()) {
      arretee = true;
      break;
    }
    // Returns on network activity, on Reveiller, or after 100 ms, which bounds the delay before
    // Arreter is asked again.
    curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
  }
  // The easy handle must leave the multi handle before its cleanup at the end of scope; multi_
  // stays for the next Lire.
  curl_multi_remove_handle(multi_, c);
  easy_ = nullptr;
  rappels_ = nullptr;
  if (arretee) return TFinHttp::Arretee;
  // Tested before the curl code, because a refused status also ends as CURLE_WRITE_ERROR and would
  // otherwise pass for a stop by a callback.
  if (statutRefuse_) return TFinHttp::Statut;
  if (code == CURLE_WRITE_ERROR) return TFinHttp::Arretee;
  if (code != CURLE_OK) return TFinHttp::Connexion;
  long statut = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &statut);
  // With an empty body Ecrire never ran, so the status is recorded and judged here, and the
  // Reponse callback is not called.
  if (!annoncee_) {
    reponse_.Statut = statut;
    if (statut != 200 && statut != 206) return TFinHttp::Statut;
  }
  return TFinHttp::Complete;
}
