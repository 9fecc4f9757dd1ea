/*
 * Converts text between UTF-8 and Windows-1252, one character at a time. Both directions share
 * kPlage80 for bytes 0x80 to 0x9F; outside that range a byte equals its code point. Input that
 * cannot be converted never stops the work, it only leaves a '?' in the output.
 */
#include "Texte1252.h"

#include <cstdint>

namespace station {
namespace {

// Code points of the bytes 0x80 to 0x9F.
constexpr char32_t kPlage80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char OctetPour(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kPlage80[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

// Three bytes are enough here: the caller passes byte values or kPlage80 entries, the largest
// being 0x2122.
void AjouterUtf8(std::string& sortie, char32_t c) {
  if (c < 0x80) {
    sortie += static_cast<char>(c);
  } else if (c < 0x800) {
    sortie += static_cast<char>(0xC0 | (c >> 6));
    sortie += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    sortie += static_cast<char>(0xE0 | (c >> 12));
    sortie += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    sortie += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string VersWindows1252(std::string_view utf8) {
  std::string sortie;
  sortie.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto o = static_cast<std::uint8_t>(utf8[i]);
    int suite = 0;
    char32_t c = 0;
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 would pass
    // U+10FFFF, so they count as invalid.
    if (o < 0x80) {
      c = o;
    } else if ((o & 0xE0) == 0xC0 && o >= 0xC2) {
      suite = 1, c = o & 0x1F;
    } else if ((o & 0xF0) == 0xE0) {
      suite = 2, c = o & 0x0F;
    } else if ((o & 0xF8) == 0xF0 && o <= 0xF4) {
      suite = 3, c = o & 0x07;
    } else {
      sortie += '?';
      ++i;
      continue;
    }
    // Checked before any continuation byte is indexed. The euro sign E2 82 AC builds 0x2, 0x82,
    // then 0x20AC, and goes out as byte 0x80.
    bool valide = i + suite < utf8.size();
    for (int k = 1; valide && k <= suite; ++k) {
      const auto s = static_cast<std::uint8_t>(utf8[i + k]);
      if ((s & 0xC0) != 0x80) valide = false;
      c = (c << 6) | (s & 0x3F);
    }
    if (!valide) {
      sortie += '?';
      // Only the lead byte is skipped, so valid text after it survives: E2 41 gives "?A".
      ++i;
      continue;
    }
    sortie += OctetPour(c);
    i += suite + 1;
  }
  return sortie;
}

std::string DepuisWindows1252(std::string_view octets) {
  std::string sortie;
  sortie.reserve(octets.size() + octets.size() / 4);
  for (char ch : octets) {
    const auto o = static_cast<std::uint8_t>(ch);
    AjouterUtf8(sortie, (o >= 0x80 && o < 0xA0) ? kPlage80[o - 0x80] : char32_t{o});
  }
  return sortie;
}

}  // namespace station
