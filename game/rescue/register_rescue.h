// The rescue folder's types for scene files.
#pragma once

void registerRescueTypes();
