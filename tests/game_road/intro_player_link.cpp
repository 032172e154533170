// The story intro's player bot serves the intro's road as it is: compiled into this suite too
// rather than copied.
#include "tests/game_story/intro_player.cpp"
