// Loading a content file and everything it names ahead of time, one file a step, so that a
// caller that hands control back between steps (the page) never stalls on a whole scene. The
// files come leaves first: each is built with what it refers to already loaded, so that loading
// the file itself afterwards (Resources::LoadSceneRoots, Load...) finds it all in the cache.
// What a file names is read from its text: every string that is the path of a content file.
// A file that cannot be loaded is left for the real load, which reports it.
#pragma once

#include <string>

#include "engine/base/StepSequence.h"

namespace Engine
{
// Adds the steps that load `path` (a content path, "Scenes/Game") and what it needs.
void AddPreloadSteps(StepSequence& steps, const std::string& path);
} // namespace Engine
