// The encounter suites' helpers (the real shot cycle's throws, the hero put at a spot) serve the
// road as they are: compiled into this suite too rather than copied.
#include "tests/game_encounters/encounter_fixture.cpp"
