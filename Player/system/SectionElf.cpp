#include "SectionElf.h"

#include <elf.h>

#include <cstring>

namespace {

// At most this many bytes of section names are read (a program of ours
// has a few hundred).
constexpr qint64 kTailleMaxNoms = 1 << 20;

bool Lire(QIODevice& fichier, qint64 position, void* destination, qint64 taille) {
  return position >= 0 && fichier.seek(position) && fichier.read(static_cast<char*>(destination), taille) == taille;
}

// The span [debut, debut + taille) lies inside a file of `total` bytes.
bool Dedans(quint64 debut, quint64 taille, qint64 total) {
  const auto fin = static_cast<quint64>(total);
  return debut <= fin && taille <= fin - debut;
}

}  // namespace

std::optional<QByteArray> LireSectionElf(QIODevice& fichier, const char* nom, qsizetype taille) {
  Elf64_Ehdr entete{};
  if (!Lire(fichier, 0, &entete, sizeof(entete))) return std::nullopt;
  if (std::memcmp(entete.e_ident, ELFMAG, SELFMAG) != 0 || entete.e_ident[EI_CLASS] != ELFCLASS64 ||
      entete.e_ident[EI_DATA] != ELFDATA2LSB)
    return std::nullopt;

  const qint64 total = fichier.size();
  const quint64 tailleEntetes = quint64{entete.e_shnum} * sizeof(Elf64_Shdr);
  // No section headers, an extended count or name table index (more than
  // 65279 sections: not one of ours), or headers outside the file.
  if (entete.e_shentsize != sizeof(Elf64_Shdr) || entete.e_shnum == 0 || entete.e_shstrndx >= entete.e_shnum ||
      !Dedans(entete.e_shoff, tailleEntetes, total))
    return QByteArray();
  QByteArray entetes(static_cast<qsizetype>(tailleEntetes), Qt::Uninitialized);
  if (!Lire(fichier, static_cast<qint64>(entete.e_shoff), entetes.data(), entetes.size())) return QByteArray();
  auto section = [&entetes](int i) {
    Elf64_Shdr s;
    std::memcpy(&s, entetes.constData() + i * sizeof(Elf64_Shdr), sizeof(s));
    return s;
  };

  const Elf64_Shdr tableNoms = section(entete.e_shstrndx);
  if (tableNoms.sh_type == SHT_NOBITS || tableNoms.sh_size > static_cast<quint64>(kTailleMaxNoms) ||
      !Dedans(tableNoms.sh_offset, tableNoms.sh_size, total))
    return QByteArray();
  QByteArray noms(static_cast<qsizetype>(tableNoms.sh_size), Qt::Uninitialized);
  if (!Lire(fichier, static_cast<qint64>(tableNoms.sh_offset), noms.data(), noms.size())) return QByteArray();
  const QByteArray cherche(nom);

  for (int i = 0; i < entete.e_shnum; ++i) {
    const Elf64_Shdr s = section(i);
    if (s.sh_name >= static_cast<quint64>(noms.size())) continue;
    // Names are NUL-terminated; one running to the table's end is cut there.
    const char* debut = noms.constData() + s.sh_name;
    const auto longueur = static_cast<qsizetype>(qstrnlen(debut, static_cast<uint>(noms.size() - s.sh_name)));
    if (QByteArrayView(debut, longueur) != cherche) continue;
    if (s.sh_type == SHT_NOBITS || s.sh_size < static_cast<quint64>(taille) ||
        !Dedans(s.sh_offset, static_cast<quint64>(taille), total))
      return QByteArray();
    QByteArray contenu(taille, Qt::Uninitialized);
    if (!Lire(fichier, static_cast<qint64>(s.sh_offset), contenu.data(), taille)) return QByteArray();
    return contenu;
  }
  return QByteArray();
}
