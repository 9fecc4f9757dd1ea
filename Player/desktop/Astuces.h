#pragma once

class TPreferences;
class TPiconeBarreTache;

// The start-up tips: at the first three minimisations to the notification
// area, a balloon from the tray icon shows the next tip. The count of tips
// shown is the preference AstucesMontrees ("Balloon"). Nothing is shown while
// the tray icon is not shown, or where the desktop has no notification area. Returns the number of the tip shown (0 to
// 2), or -1 when none was. A failure is swallowed.
int AfficherAstuce(TPiconeBarreTache& icone, TPreferences& preferences);
