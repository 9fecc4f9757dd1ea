#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The title an Ogg stream carries in the comment header of each logical
// stream (Vorbis comments, and OpusTags after their magic), turned into the
// metadata packet an ICY stream sends, so that the rest of the program reads
// both alike. Plain functions, any thread.

// The longest value kept of a field, in bytes (cut on a character's edge).
inline constexpr std::size_t kTailleChampTitreMax = 1024;

struct TTitreOgg {
  std::string Artiste;  // the first ARTIST comment, cleaned and capped
  std::string Titre;    // the first TITLE comment, cleaned and capped
  bool Vide() const { return Artiste.empty() && Titre.empty(); }
};

// The comments' body after the header's magic: a vendor string, a count and
// that many "NAME=value" comments, each with its 32-bit length. Field names
// are compared without case. Whatever is truncated or inconsistent ends the
// reading with what was found so far.
TTitreOgg TitreDesCommentaires(std::string_view corps);

// "StreamTitle='Artist - Title';", "StreamTitle='Title';" without an artist,
// "StreamTitle='Artist - ';" without a title. The values never hold control
// characters, and a quote followed by a semicolon (which would end the packet
// early for a reader) becomes a typographic apostrophe.
std::string PaquetTitreOgg(const TTitreOgg& titre);
