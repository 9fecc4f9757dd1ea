#pragma once
#include <QByteArray>
#include <QIODevice>

#include <optional>

// The first `taille` bytes of the section named `nom` of a 64-bit
// little-endian ELF file, read through its section headers (a few reads at
// the start and the end of the file, whatever its size). Returns:
// - std::nullopt when the file is not such an ELF file (the caller may look
//   for what it wants another way);
// - an empty array when it is one but has no such section, or the section
//   is shorter than `taille`, or the headers point outside the file (a
//   truncated or forged file gives that answer, never a crash).
// `fichier` is open for reading; its position is left anywhere. Any thread.
std::optional<QByteArray> LireSectionElf(QIODevice& fichier, const char* nom, qsizetype taille);
