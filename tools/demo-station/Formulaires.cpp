/*
 * Checks dedication and newsletter forms and answers with a result code. Unless the scenario
 * forces a code, both methods trim and check the fields first, then take the mutex to consult and
 * update the history, and 0 means the entry was recorded. That history lives in the Guichet object
 * alone, so the same instance has to serve successive requests for repeats to be noticed.
 */
#include "Formulaires.h"

#include "Document.h"
#include "Texte1252.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

namespace station {
namespace {

using nlohmann::json;

// The result is a view into the caller's bytes, not a copy. The unsigned casts keep accented
// letters, above 0x7F, from comparing as negative and being trimmed.
std::string_view Rogner(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

std::string Minuscules(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::optional<long long> Entier(const json& v) {
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_string()) {
    try {
      size_t fin = 0;
      const auto s = v.get<std::string>();
      const long long n = std::stoll(s, &fin);
      // The number must fill the whole string: "3" gives 3, while "3x" and "1.5" count as absent.
      if (fin == s.size()) return n;
    } catch (const std::logic_error&) {
      // std::invalid_argument (no digits) or std::out_of_range (too large):
      // a scenario value that is not a whole number counts as absent.
    }
  }
  return std::nullopt;
}

bool EstEmpreinte(std::string_view s) {
  return s.size() == 40 &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The reference points into scenario, which must outlive it, or to a static empty object, so
// callers can search the result without testing for absence.
const json& Objet(const json& scenario, const char* nom) {
  static const json vide = json::object();
  if (!scenario.is_object()) return vide;
  const auto it = scenario.find(nom);
  return it != scenario.end() && it->is_object() ? *it : vide;
}

}  // namespace

int Guichet::Dedicace(const json& scenario, std::string_view pseudo, std::string_view passemail,
                      std::string_view dedicace, Horloge::time_point maintenant) {
  const json& reglages = Objet(scenario, "dedicaces");
  if (auto code = reglages.find("code"); code != reglages.end() && !code->is_null())
    return static_cast<int>(Entier(*code).value_or(1));
  pseudo = Rogner(pseudo);
  passemail = Rogner(passemail);
  if (pseudo.empty() || Rogner(dedicace).empty()) return 4;

  const json& document = Objet(scenario, "document");
  const auto mode = Entier(document.value("dedi", json())).value_or(-1);
  if (mode == 1) {
    if (!EstEmpreinte(passemail)) return 5;
    std::optional<std::string> passe;
    for (const auto& [nom, valeur] : Objet(reglages, "comptes").items())
      if (Minuscules(VersWindows1252(nom)) == Minuscules(pseudo)) {
        passe = TexteValeur(valeur);
        break;
      }
    if (!passe || EmpreinteSha1(VersWindows1252(*passe)) != passemail) return 2;
  } else if (mode == 0) {
    if (EstEmpreinte(passemail)) return 5;
    if (passemail.find('@') == std::string_view::npos) return 2;
  } else {
    return 5;
  }

  double delai = 30;
  if (auto d = reglages.find("delai"); d != reglages.end() && d->is_number()) delai = d->get<double>();
  std::lock_guard verrou(mutex_);
  const std::string cle = Minuscules(pseudo);
  // Only an accepted message updates the time. With a delay of 30, after one accepted at 0 s,
  // another is refused at 20 s and a third accepted at 31 s. The lock covers both test and update,
  // so two simultaneous sends under one nickname cannot both pass.
  if (auto it = derniersEnvois_.find(cle);
      it != derniersEnvois_.end() && std::chrono::duration<double>(maintenant - it->second).count() < delai)
    return 3;
  derniersEnvois_[cle] = maintenant;
  return 0;
}

int Guichet::Newsletter(const json& scenario, std::string_view email) {
  const json& reglages = Objet(scenario, "inscriptions");
  if (auto code = reglages.find("code"); code != reglages.end() && !code->is_null())
    return static_cast<int>(Entier(*code).value_or(1));
  email = Rogner(email);
  if (email.empty() || email.find('@') == std::string_view::npos) return 2;
  const std::string cle = Minuscules(email);
  std::lock_guard verrou(mutex_);
  if (auto liste = reglages.find("inscrits"); liste != reglages.end() && liste->is_array())
    for (const auto& a : *liste)
      if (Minuscules(VersWindows1252(TexteValeur(a))) == cle) return 3;
  // Tests and records in one step: "second" is false when the address was already in the set.
  if (!inscrits_.insert(cle).second) return 3;
  return 0;
}

}  // namespace station
