/*
 * Answers a listener with an endless MP3 stream, looping over the frames and slipping the current
 * title between audio bytes when the client asks for it. ServirDirect reads the settings and sets
 * the headers once; the provider it registers then sends frames at the pace of the clock through
 * EcrivainIcy, until a write fails, the planned cut comes or a stop is asked.
 */
#include "Direct.h"

#include "Document.h"
#include "Texte1252.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace station {

using nlohmann::json;

namespace {

// Writes audio with the metadata blocks inserted at their places.
class EcrivainIcy {
 public:
  EcrivainIcy(httplib::DataSink& sink, size_t metaint, bool repetee)
      : sink_(sink), metaint_(metaint), avantMeta_(metaint), repetee_(repetee) {}

  // A metaint of 0 means audio only. Otherwise the count goes on across calls, so a frame may be
  // split: with 417 byte frames and a metaint of 16000, the 39th gives 154 bytes before the block
  // and 263 after.
  bool Ecrire(std::string_view audio, const std::string& titre) {
    while (!audio.empty()) {
      const size_t n = metaint_ ? std::min(audio.size(), avantMeta_) : audio.size();
      if (!sink_.write(audio.data(), n)) return false;
      audio.remove_prefix(n);
      if (!metaint_) continue;
      avantMeta_ -= n;
      if (avantMeta_ == 0) {
        const bool nouveau = !dejaEnvoye_ || titre != dernier_ || repetee_;
        // A single zero byte is the empty block: the title has not changed.
        const std::string bloc = nouveau ? BlocMetadonnees(titre) : std::string(1, '\0');
        if (!sink_.write(bloc.data(), bloc.size())) return false;
        dernier_ = titre;
        dejaEnvoye_ = true;
        avantMeta_ = metaint_;
      }
    }
    return true;
  }

 private:
  httplib::DataSink& sink_;
  const size_t metaint_;
  size_t avantMeta_;
  const bool repetee_;
  bool dejaEnvoye_ = false;
  std::string dernier_;
};

}  // namespace

void ServirDirect(const httplib::Request& req, httplib::Response& res, const ParametresDirect& p, Scenario& scenario,
                  Arret& arret) {
  const auto actuel = scenario.Actuel();
  const bool meta = req.get_header_value("Icy-MetaData") == "1";
  size_t metaint = 16000;
  if (auto it = actuel->find("metaint"); it != actuel->end() && it->is_number_unsigned())
    metaint = std::clamp<size_t>(it->get<size_t>(), 1, 1 << 20);
  const double rafale = std::clamp(Reel(*actuel, "rafale", 3.0), 0.0, 60.0);
  const bool repetee = Booleen(*actuel, "meta_repetee", false);

  res.set_header("icy-name", VersWindows1252(p.Nom));
  res.set_header("icy-genre", VersWindows1252(Texte(*actuel, "genre", "Pop")));
  res.set_header("icy-br", std::to_string(p.Audio->Debit));
  res.set_header("icy-pub", "0");
  res.set_header("Cache-Control", "no-cache, no-store");
  if (meta) res.set_header("icy-metaint", std::to_string(metaint));

  const TramesMp3* audio = p.Audio;
  const double coupure = p.Coupure;
  // The provider runs after this function has returned, so the settings are copied, while the
  // frames, scenario and arret must outlive the connection.
  res.set_content_provider("audio/mpeg", [audio, coupure, meta, metaint, rafale, repetee, &scenario, &arret](
                                             size_t, httplib::DataSink& sink) {
    EcrivainIcy icy(sink, meta ? metaint : 0, repetee);
    const double duree = audio->DureeTrame();
    const auto debut = Horloge::now();
    const auto avance = static_cast<long long>(std::ceil(rafale / duree));
    long long envoyees = 0;
    size_t indice = 0;
    while (!arret.Demande()) {
      const double ecoule = std::chrono::duration<double>(Horloge::now() - debut).count();
      if (coupure > 0 && ecoule >= coupure) return false;  // drop the connection
      // Counted from the start rather than per round, so a late wake-up is made good. With frames
      // of 0.025 s and a 3 s burst, 120 + 40 + 1 = 161 frames are due after one second.
      const long long cible = avance + static_cast<long long>(ecoule / duree) + 1;
      const std::string titre = scenario.TitreCourant(Horloge::now());
      for (; envoyees < cible; ++envoyees) {
        if (!icy.Ecrire(audio->Trame(indice), titre)) return false;
        indice = (indice + 1) % audio->Nombre();
      }
      arret.Attendre(std::chrono::duration<double>(duree));
    }
    return false;
  });
}

}  // namespace station
