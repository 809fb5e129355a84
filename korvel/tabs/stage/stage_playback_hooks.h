#pragma once
// Playback's weather events reach the stage environment: an event's param0
// is its weather, param1 its time of day; a weather or time out of range
// changes nothing.
#include "korvel/tabs/stage/stage_environment.h"
#include "korvel/timeline/scene/engine_scene_port.h"

namespace korvel::tabs {

// Sets the hooks that apply, begin and blend a weather event and step the
// weather particles.
void LinkWeatherEventsToStage(timeline::EngineSceneHooks& hooks, StageEnvironment& environment);

}  // namespace korvel::tabs
