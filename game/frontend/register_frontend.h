// Registers the front end's component types with the engine.
#pragma once

void registerFrontendTypes();
