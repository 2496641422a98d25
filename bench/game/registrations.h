// The benchmark families of bench_game, registered from its main() once the scene list
// and the level table are known.
#pragma once

void registerSceneLoads();
