#pragma once
#include <cstdint>

// The version block compiled into each of our programs (see
// amp_version_resource in CMake), alone in the ELF section kSectionVersion.
// VersionFichier finds it through the section headers, as the system finds a
// version resource (and by its signature in a file of another kind).
struct BlocVersion {
  char signature[16];       // "AMP_VERSIONINFO"
  std::uint32_t magique;    // 0xFEEF04BD
  std::uint32_t structure;  // 0x00010000
  std::uint32_t versionMS;  // major << 16 | minor
  std::uint32_t versionLS;  // release << 16 | build
};

constexpr std::uint32_t kMagiqueVersion = 0xFEEF04BD;
constexpr std::uint32_t kStructureVersion = 0x00010000;
inline constexpr char kSectionVersion[] = "amp_version";
