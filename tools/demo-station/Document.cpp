/*
 * Turns the JSON scenario into the bytes a station sends: text lines, a podcast list in XML, its
 * compressed form and ICY metadata blocks. Text is assembled in UTF-8 and converted to
 * Windows-1252 before it is compressed or encoded in Base64, since those steps work on the final
 * bytes. ReponseAnnuaire puts the address lines before the result of DocumentStation, which takes
 * its last line from ValeurPodcasts. The functions keep no state between calls and leave the
 * scenario unchanged.
 */
#include "Document.h"

#include "Texte1252.h"

#include <nettle/base64.h>
#include <nettle/sha1.h>
#include <zlib.h>

#include <stdexcept>

namespace station {

using nlohmann::json;

std::string Gzip(std::string_view octets) {
  z_stream z{};
  // 15 + 16: the largest window, with a gzip header and trailer.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // A single Z_FINISH call has to take the whole input, so the buffer is sized from deflateBound
  // beforehand; any result but Z_STREAM_END becomes an exception.
  std::string sortie(deflateBound(&z, octets.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(octets.data()));
  z.avail_in = static_cast<uInt>(octets.size());
  z.next_out = reinterpret_cast<Bytef*>(sortie.data());
  z.avail_out = static_cast<uInt>(sortie.size());
  const int rc = deflate(&z, Z_FINISH);
  const auto taille = z.total_out;
  // Comes before the test of rc so that the zlib state is released on the error path too.
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  sortie.resize(taille);
  return sortie;
}

std::string Base64(std::string_view octets) {
  std::string sortie(BASE64_ENCODE_RAW_LENGTH(octets.size()), '\0');
  base64_encode_raw(sortie.data(), octets.size(), reinterpret_cast<const uint8_t*>(octets.data()));
  return sortie;
}

std::string EmpreinteSha1(std::string_view octets) {
  sha1_ctx ctx;
  sha1_init(&ctx);
  sha1_update(&ctx, octets.size(), reinterpret_cast<const uint8_t*>(octets.data()));
  uint8_t empreinte[SHA1_DIGEST_SIZE];
  sha1_digest(&ctx, sizeof empreinte, empreinte);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string texte;
  // High half first: 0xAF becomes "af". Guichet::Dedicace compares this text directly with the
  // digest it receives, so the digits must stay lower-case.
  for (uint8_t o : empreinte) {
    texte += kHex[o >> 4];
    texte += kHex[o & 15];
  }
  return texte;
}

std::string BlocMetadonnees(const std::string& titreUtf8) {
  std::string texte = "StreamTitle='" + VersWindows1252(titreUtf8) + "';";
  // The length byte counts units of 16 bytes and cannot exceed 255, hence the cap.
  if (texte.size() > 255 * 16) texte.resize(255 * 16);
  // Rounds up: the title "Abc" makes 18 characters, (18 + 15) / 16 = 2 units, so 32 bytes after
  // padding and 33 with the length byte.
  const size_t blocs = (texte.size() + 15) / 16;
  texte.resize(blocs * 16, '\0');
  return std::string(1, static_cast<char>(blocs)) + texte;
}

std::string TexteValeur(const json& valeur) {
  if (valeur.is_string()) return valeur.get<std::string>();
  if (valeur.is_boolean()) return valeur.get<bool>() ? "1" : "0";
  if (valeur.is_number_integer()) return std::to_string(valeur.get<long long>());
  if (valeur.is_number()) return valeur.dump();
  return {};
}

double Reel(const json& objet, const char* cle, double defaut) {
  if (!objet.is_object()) return defaut;
  const auto it = objet.find(cle);
  // Integers are accepted as well, but the string "5" gives the default: nothing is converted from
  // text.
  return it != objet.end() && it->is_number() ? it->get<double>() : defaut;
}

bool Booleen(const json& objet, const char* cle, bool defaut) {
  if (!objet.is_object()) return defaut;
  const auto it = objet.find(cle);
  return it != objet.end() && it->is_boolean() ? it->get<bool>() : defaut;
}

std::string Texte(const json& objet, const char* cle, const std::string& defaut) {
  if (!objet.is_object()) return defaut;
  const auto it = objet.find(cle);
  return it != objet.end() && it->is_string() ? it->get<std::string>() : defaut;
}

std::string XmlPodcasts(const json& podcasts) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<podcasts>\r\n";
  if (podcasts.is_array()) {
    for (const auto& p : podcasts) {
      if (!p.is_object()) continue;
      xml += "  <podcast";
      if (p.contains("id")) xml += " id=\"" + TexteValeur(p["id"]) + "\"";
      xml += ">\r\n";
      // This list, not the JSON, fixes the order of the children. A key present with a null value
      // still gives an empty element.
      for (const char* nom : {"type", "date", "style", "nom", "url_site", "url_audio"}) {
        if (!p.contains(nom)) continue;
        xml += std::string("    <") + nom + ">" + TexteValeur(p[nom]) + "</" + nom + ">\r\n";
      }
      xml += "  </podcast>\r\n";
    }
  }
  xml += "</podcasts>\r\n";
  return VersWindows1252(xml);
}

bool ValeurPodcasts(const json& scenario, std::string& valeur) {
  if (!scenario.is_object()) return false;
  // A null counts as absent and lets the next key be tried, while an empty string counts as
  // present.
  if (auto it = scenario.find("podcasts_brut"); it != scenario.end() && !it->is_null()) {
    valeur = VersWindows1252(TexteValeur(*it));
    return true;
  }
  if (auto it = scenario.find("podcasts_xml"); it != scenario.end() && !it->is_null()) {
    valeur = Base64(Gzip(VersWindows1252(TexteValeur(*it))));
    return true;
  }
  // An empty array is still a list: it gives a compressed document without entries and the result
  // true.
  if (auto it = scenario.find("podcasts"); it != scenario.end() && !it->is_null()) {
    valeur = Base64(Gzip(XmlPodcasts(*it)));
    return true;
  }
  return false;
}

namespace {

std::string AvecPort(std::string texte, int port) {
  for (size_t p = 0; (p = texte.find("{port}", p)) != std::string::npos;) {
    const std::string n = std::to_string(port);
    texte.replace(p, 6, n);
    // Resumes after the digits just written: with port 8000, "a{port}b" is replaced at position 1
    // and the search goes on from 5.
    p += n.size();
  }
  return texte;
}

}  // namespace

std::string DocumentStation(const json& scenario, bool avecPodcasts, int port, const json& surcharge) {
  json document = scenario.is_object() ? scenario.value("document", json::object()) : json::object();
  if (!document.is_object()) document = json::object();
  if (surcharge.is_object())
    for (const auto& [cle, valeur] : surcharge.items()) document[cle] = valeur;

  std::string texte;
  for (const char* nom : {"con", "msg", "dedi", "newsletter", "season"}) {
    auto it = document.find(nom);
    // A null in surcharge therefore removes the line of that name.
    if (it == document.end() || it->is_null()) continue;
    texte += std::string(nom) + ":" + TexteValeur(*it) + "\r\n";
  }
  if (auto it = document.find("lignes"); it != document.end() && it->is_array())
    for (const auto& ligne : *it) texte += TexteValeur(ligne) + "\r\n";
  // Done before the podcasts line is added: that value is already in its final bytes and must be
  // neither searched for "{port}" nor converted again.
  texte = VersWindows1252(AvecPort(texte, port));

  std::string valeur;
  if (avecPodcasts && ValeurPodcasts(scenario, valeur)) texte += "podcasts:" + valeur + "\r\n";
  return texte;
}

std::string ReponseAnnuaire(const json& scenario, int port) {
  std::string adresses;
  if (scenario.is_object())
    if (auto it = scenario.find("adresses"); it != scenario.end() && it->is_array())
      for (const auto& a : *it) adresses += TexteValeur(a) + "\r\n";
  return VersWindows1252(AvecPort(adresses, port)) + "*\r\n" + DocumentStation(scenario, true, port);
}

}  // namespace station
