#pragma once

// What outlives a screen: the process-wide variables (reset at every launch) and the two keys of
// the persistent settings store.

// Sound effects are on (the effects volume follows this switch).
extern bool isEffectOn;
// Background music is on (the music volume follows this switch).
extern bool IsBgMusic;
// The level the next board plays, 1..68.
extern int WhichLevel;
// The page shown on the level select, 1..17.
extern int CureentPageLavelScene2;
// Horizontal scroll of the level select's button strip: (page - 1) x 1024.
extern int posLayer;
// Number of levels; set when the level select is built.
extern int totleSubLevel;
// Timer mode chosen (false: arcade).
extern bool IsTimerMode;
// The popups open over the board.
extern bool IsPauseScene;
extern bool IsVictoryScene;
extern bool IsCoinScene;
// The help popup has opened by itself once in this run.
extern bool ShowHint;
// Screen profile: the wide-screen layout, its horizontal and vertical margins in design units.
extern bool isIphone;
extern int I5Width;
extern int I5Height;

// Settings keys: set once the first-run defaults are written; the coin balance.
inline constexpr const char* kForFirstTimeKey = "ForFirstTime";
inline constexpr const char* kTotaleCoinsKey = "TotaleCoins";
inline constexpr int kFirstRunCoins = 100;

// Puts every process-wide variable back to its initial value, as a new process starts (a relaunch
// of the headless driver, tests).
void resetPlayerState();

// On the first run (ForFirstTime unset) writes ForFirstTime and 100 coins and flushes; otherwise
// changes nothing.
void applyFirstRunDefaults();
