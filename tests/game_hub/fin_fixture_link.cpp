// The final room's helpers (beating the boss at once, the hero put at a spot) serve the test of
// what its ending gives the hub: compiled into this suite too rather than copied.
#include "tests/game_encounters/encounter_fixture.cpp"
#include "tests/game_fin/fin_fixture.cpp"
