#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The ICY response headers and metadata packets of a stream, as the network
// gives them, into the engine's tags. They come from any server: they are
// bounded and cleaned before they are kept. Plain functions, any thread.

// The icy-* headers' tag, at most this long (a station sends a few hundred bytes).
inline constexpr std::size_t kTailleTagIcyMax = 16 * 1024;
// The longest metadata packet: one ICY length byte announces up to 255 × 16 bytes.
inline constexpr std::size_t kTaillePaquetMetaMax = 255 * 16;

// "icy-name: X\r\nicy-genre: Y\n" into "icy-name: X\0icy-genre: Y\0\0": one
// line per header, control characters left out, empty lines dropped, lines
// that would pass the bound dropped. Empty when no line is left.
std::string ListeEnTetesIcy(std::string_view brut);

// A metadata packet ("StreamTitle='...';", padded with zeros): up to its
// first zero, control characters left out, within kTaillePaquetMetaMax.
std::string PaquetMetaIcy(std::string_view brut);
