#pragma once
// The names the program spells in more than one place: here, and nowhere
// else. Plain characters, so that the audio engine (no Qt) reads them too.

// The program's name: window title prefix, settings folder and file, lock
// and socket names, start-up entry, HTTP user agent, sound server client.
inline constexpr char kNomProgramme[] = "Ampliphonie le Player";

// The station's name: the word its streams announce (icy-name, any case,
// spaces aside), and the album of every title on the desktop's media
// controls.
inline constexpr char kNomStation[] = "Ampliphonie";

// Sections of the settings file.
inline constexpr char kNomSectionGeneral[] = "Général";
inline constexpr char kNomSectionSecours[] = "*Secours*";
// No longer used: erased at start when it holds keys.
inline constexpr char kNomSectionStatistiques[] = "Statistiques";
