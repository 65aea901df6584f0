// The board drawing that sounds a cue of the presentation beside it: refused too.
#include "presentation/sound_cues.hpp"
