/*
 * Defines the process-wide game variables and puts them back to their starting values through a
 * reset hook registered with the engine. It also seeds the settings store once with the starting
 * coins.
 */
#include "app/PlayerState.hpp"

#include "engine/ProcessReset.hpp"
#include "engine/SettingsStore.hpp"

bool isEffectOn = true;
bool IsBgMusic = true;
int WhichLevel = 1;
int CureentPageLavelScene2 = 1;
int posLayer = 0;
int totleSubLevel = 0;
bool IsTimerMode = false;
bool IsPauseScene = false;
bool IsVictoryScene = false;
bool IsCoinScene = false;
bool ShowHint = false;
bool isIphone = false;
int I5Width = 0;
int I5Height = 0;

void resetPlayerState() {
  // These values repeat the initialisers above; a changed default must be changed in both places.
  isEffectOn = true;
  IsBgMusic = true;
  WhichLevel = 1;
  CureentPageLavelScene2 = 1;
  posLayer = 0;
  totleSubLevel = 0;
  IsTimerMode = false;
  IsPauseScene = false;
  IsVictoryScene = false;
  IsCoinScene = false;
  ShowHint = false;
  isIphone = false;
  I5Width = 0;
  I5Height = 0;
}

void applyFirstRunDefaults() {
  engine::SettingsStore& settings = engine::SettingsStore::getInstance();
  // The flag keeps later launches from setting the balance back to 100.
  if (settings.getBoolForKey(kForFirstTimeKey)) {
    return;
  }
  settings.setBoolForKey(kForFirstTimeKey, true);
  settings.setIntegerForKey(kTotaleCoinsKey, kFirstRunCoins);
  settings.flush();
}

namespace {

// Put back by resetProcessState().
const engine::ProcessReset kPlayerStateReset{engine::ResetStage::Rest, &resetPlayerState};

}  // namespace
