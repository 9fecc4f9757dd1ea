#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

typedef void CURLM;

// What a response said before its body.
struct TReponseHttp {
  long Statut = 0;
  std::string Type;                // Content-Type
  std::string EnTetesIcy;          // the icy-* header lines, as received
  std::size_t IntervalleMeta = 0;  // icy-metaint: audio bytes between metadata blocks
  bool Plages = false;             // the server takes range requests
  std::int64_t Taille = -1;        // the whole resource's length, when known
  std::int64_t Debut = 0;          // where the body starts within the resource
};

enum class TFinHttp {
  Complete,   // the body was read to its end
  Arretee,    // a callback stopped it
  Statut,     // an answer other than 200 (or 206 for a range)
  Connexion,  // no connection, a broken one, or a certificate that does not check out
};

// One HTTP or HTTPS stream through libcurl: certificates verified (against
// $SSL_CERT_FILE when set), the desktop's proxy variables, HTTP/1.1,
// redirects to http and https only, and `Icy-MetaData: 1`. Lire runs on the
// stream's thread; Reveiller may be called from any thread while the object
// lives.
class TSourceHttp {
 public:
  struct TRappels {
    // Once, before the body's first byte; false stops the transfer.
    std::function<bool(const TReponseHttp&)> Reponse;
    // Each block of the body as it arrives; false stops the transfer.
    std::function<bool(std::string_view)> Corps;
    // Asked at least every tenth of a second and before each block; true stops.
    std::function<bool()> Arreter;
  };

  TSourceHttp();
  ~TSourceHttp();
  TSourceHttp(const TSourceHttp&) = delete;
  TSourceHttp& operator=(const TSourceHttp&) = delete;

  // One request, from byte `debut` (a range request when above 0);
  // connecting takes at most `delaiConnexionMs`. Blocks until it ends.
  TFinHttp Lire(const std::string& adresse, std::int64_t debut, long delaiConnexionMs, const TRappels& rappels);
  // Ends the current wait for the network at once, so that Arreter is asked.
  void Reveiller();
  // The last response (valid once its headers arrived).
  const TReponseHttp& Reponse() const { return reponse_; }

 private:
  static std::size_t EnTete(char* texte, std::size_t taille, std::size_t nombre, void* moi);
  static std::size_t Ecrire(char* texte, std::size_t taille, std::size_t nombre, void* moi);
  bool Annoncer();

  CURLM* multi_ = nullptr;
  void* easy_ = nullptr;  // CURL*, during Lire
  const TRappels* rappels_ = nullptr;
  TReponseHttp reponse_;
  bool annoncee_ = false;
  bool statutRefuse_ = false;
  std::int64_t debutDemande_ = 0;
};
