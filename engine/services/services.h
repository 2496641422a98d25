// The platform services the game calls: ads, analytics, the browser, tweening, the
// minimap and the motorbike. registerServiceTypes() makes their scene components known;
// addServices() gives an engine every service system up front (each also arrives on
// first use).
#pragma once

namespace engine {

class Engine;

void registerServiceTypes();
void addServices(Engine& engine);

}  // namespace engine
