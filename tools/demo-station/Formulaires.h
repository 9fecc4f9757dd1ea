#pragma once
#include "Scenario.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

// The dedication and newsletter scripts: they answer a bare result code.
// Field values are the Windows-1252 bytes the player sends.
namespace station {

class Guichet {
 public:
  // Dedication codes: the scenario's "dedicaces"."code" when set; 4 when the
  // nickname or the text is empty; 5 when the form does not fit the box mode
  // of the document's "dedi" (closed box, or a digest sent in mail mode, or an
  // address in password mode), so that the player asks for the mode again;
  // in password mode 2 unless "passemail" is the lower-case hex SHA-1 of the
  // Windows-1252 bytes of the account's password ("dedicaces"."comptes",
  // nickname → password, nicknames compared without regard to case); in mail
  // mode 2 when the address holds no "@"; 3 when the same nickname was
  // accepted less than "dedicaces"."delai" seconds ago (default 30); else 0.
  int Dedicace(const nlohmann::json& scenario, std::string_view pseudo, std::string_view passemail,
               std::string_view dedicace, Horloge::time_point maintenant);

  // Newsletter codes: "inscriptions"."code" when set; 2 when the address is
  // empty or holds no "@"; 3 when it is already subscribed (listed in
  // "inscriptions"."inscrits" or accepted before, without regard to case);
  // else 0, and the address is subscribed.
  int Newsletter(const nlohmann::json& scenario, std::string_view email);

 private:
  std::mutex mutex_;
  std::map<std::string, Horloge::time_point> derniersEnvois_;  // guarded by mutex_
  std::set<std::string> inscrits_;                             // guarded by mutex_
};

}  // namespace station
