#pragma once
#include <string_view>

// What a stream's response carries, from its Content-Type and its first
// bytes: the engine's own decoders take MP3, AAC in ADTS, PCM in WAV and Ogg
// (Vorbis, Opus); anything else is left to the optional FFmpeg module. Plain
// functions, any thread.
enum class TFormatFlux { Mp3, Aac, Wav, Ogg, Page, Autre };

// A Content-Type that names MP3, AAC, WAV, Ogg, a web page, or something else (or nothing).
TFormatFlux FormatDuType(std::string_view type);

// Whether the first bytes of a body are MPEG audio: an ID3v2 tag, or three
// frame headers in a row, each where the previous frame's length puts it,
// within the first bytes given. False until enough bytes are given to tell.
bool RessembleMp3(std::string_view debut);

// Mp3, Aac, Wav or Ogg when the first bytes of a body say so (RessembleMp3,
// RessembleAdts, a RIFF/WAVE header, an Ogg page's capture pattern and
// version), else Autre.
TFormatFlux FormatDesOctets(std::string_view debut);

// Bytes to collect before RessembleMp3 is asked, for a stream whose type
// does not say.
inline constexpr std::size_t kOctetsReconnaissance = 16 * 1024;
