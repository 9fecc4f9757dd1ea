#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// The answers of the station's scripts, built from the scenario (JSON, UTF-8
// texts). Every answer is returned as the Windows-1252 bytes the station
// sends.
namespace station {

// One gzip member (RFC 1952) holding the bytes.
std::string Gzip(std::string_view octets);
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64(std::string_view octets);
// SHA-1 digest as 40 lower-case hexadecimal digits.
std::string EmpreinteSha1(std::string_view octets);

// The podcast list as XML: declaration, a "podcasts" element, one "podcast"
// element per entry of the array with its "id" attribute and the children
// type, date, style, nom, url_site, url_audio (each one only when the entry
// has it). Texts are written as the scenario gives them (they may hold
// character references), converted to Windows-1252.
std::string XmlPodcasts(const nlohmann::json& podcasts);

// The value of the "podcasts" line: "podcasts_brut" when the scenario has it,
// otherwise Base64 of the gzip member of "podcasts_xml" or of the XML built
// from "podcasts". Empty optional-like result (false) when the scenario has
// none of the three.
bool ValeurPodcasts(const nlohmann::json& scenario, std::string& valeur);

// The station directory document: the lines con, msg, dedi, newsletter and
// season of the scenario's "document" (those present, in that order), its
// raw "lignes", then the podcasts line when avecPodcasts. "surcharge" (an
// object or null) replaces values of "document" (the presence script's own).
// "{port}" in the lines becomes the port.
std::string DocumentStation(const nlohmann::json& scenario, bool avecPodcasts, int port,
                            const nlohmann::json& surcharge = nullptr);

// The directory script's answer: the address lines ("{port}" replaced by the
// port), a line "*", then the document with its podcasts line.
std::string ReponseAnnuaire(const nlohmann::json& scenario, int port);

// The ICY metadata block for a title: length byte (16-byte units) then
// "StreamTitle='<title>';" in Windows-1252, zero-padded; at most 4080 bytes.
std::string BlocMetadonnees(const std::string& titreUtf8);

// A JSON value as the text of a line: strings as they are, numbers in
// decimal, booleans as 1/0, anything else empty.
std::string TexteValeur(const nlohmann::json& valeur);

// Tolerant readers of an object's member: the default when the member is
// missing or of another type.
double Reel(const nlohmann::json& objet, const char* cle, double defaut);
bool Booleen(const nlohmann::json& objet, const char* cle, bool defaut);
std::string Texte(const nlohmann::json& objet, const char* cle, const std::string& defaut);

}  // namespace station
