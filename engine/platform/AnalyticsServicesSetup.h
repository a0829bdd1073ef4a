// The installing side of AnalyticsServices: the clients that the two services hand their events
// to. A run installs clients that write to its trace; tests install their own to see the events.
// Game code sends events through AnalyticsServices.h and never installs a client.
#pragma once

#include "engine/platform/AnalyticsServices.h"

namespace Engine
{
class AnalyticsServicesSetup
{
public:
    // Installs clients; the caller keeps them alive while installed. nullptr restores the
    // built-in ones (the first service's events go to the engine's log, the second's nowhere).
    static void Install(TextAnalyticsService* first, TypedAnalyticsService* second);
};
} // namespace Engine
