/*
 * Returns the process to its starting state: the owners of global state are asked one after
 * another to drop or reset theirs, then the engine's static switches are assigned directly. New
 * state that outlives a scene needs a line of its own here, or one run's value carries over into
 * the next.
 */
#include "content/ResetRun.h"

#include "battle/BattleLedger.h"
#include "battle/DifficultyCurve.h"
#include "battle/GoldManager.h"
#include "content/Catalog.h"
#include "content/Turrets.h"
#include "data/ModeDetails.h"
#include "data/PlayerSettings.h"
#include "data/SaveSystem.h"
#include "data/SkullRecord.h"
#include "data/TutorialRecord.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "lobby/RunProfile.h"
#include "platform/audio.h"
#include "platform/navmesh_surface.h"
#include "platform/physics.h"
#include "platform/problems.h"
#include "platform/time.h"
#include "shared/TextPopup.h"
#include "shared/Timeline.h"
#include "shared/TutorialDispatch.h"

namespace gh::content {

void ResetRun() {
  ModeDetails::ResetProcessState();
  PlayerSettings::Forget();
  SkullRecord::Forget();
  TutorialRecord::ResetProcessState();
  SaveSystem::ResetProcessState();
  TutorialDispatch::ResetProcessState();
  Timeline::ResetProcessState();
  TextPopup::ResetProcessState();
  MainMenu::ResetProcessState();
  CashAndExp::ResetProcessState();
  RunProfile::Forget();
  GoldManager::ResetProcessState();
  BattleLedger::Reset();
  // Set after Reset, so that true is the value that stands whatever Reset leaves behind.
  BattleLedger::heroArmed = true;
  DifficultyCurve::ResetProcessState();
  ResetTurretAssets();
  ResetCardAssets();

  Time::timeScale = 1;
  Physics::queriesHitTriggers = true;
  NavMeshSurface::crowdStepMs = nullptr;
  NavMeshSurface::bakeSideBySide = true;
  NavMeshSurface::bakeInBackground = true;
  ClearRecordedPlays();
  problems::Clear();
}

}  // namespace gh::content
