#pragma once
#include <string>
#include <string_view>

// The station speaks Windows-1252 on the wire; the scenario and the request
// log are UTF-8 (JSON). The five unassigned bytes map to the C1 controls of
// the same value, so every byte round-trips.
namespace station {

// UTF-8 to Windows-1252; characters that it cannot hold, and invalid UTF-8
// sequences, become '?'.
std::string VersWindows1252(std::string_view utf8);

// Windows-1252 to UTF-8 (never fails).
std::string DepuisWindows1252(std::string_view octets);

}  // namespace station
