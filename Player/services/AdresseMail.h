#pragma once
#include <QString>

// The e-mail syntax check of the dedication and newsletter forms: a local
// part of dot-separated atoms or quoted strings, an at sign, then at least two
// dot-separated domain labels, each beginning with a letter and ending with a
// letter or a digit (hyphens inside). Characters are taken as the Windows-1252
// bytes the form sends; a character Windows-1252 cannot hold stops the check.
// Pure, any thread.
bool AdresseMailValide(const QString& s);
