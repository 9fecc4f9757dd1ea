#pragma once
// A name server that never answers, for the host kHoteMuet only: this
// file's getaddrinfo takes the place of the C library's in the test program
// that links it (libavformat and libcurl call it too), holds a lookup of that
// host for kDureeMs before it fails, as a resolver whose server swallows its
// queries does, and passes every other name to the C library.
namespace amp::test {
inline constexpr const char* kHoteMuet = "dns-muet.invalid";
inline constexpr int kDureeMs = 30000;
// Lookups of kHoteMuet under way now.
int ResolutionsMuettesEnCours();
}  // namespace amp::test
