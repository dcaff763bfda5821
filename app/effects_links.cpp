// The effect links of the running program and the part of them that the
// application core answers itself.
#include "app/effects.h"

EffectLinks& effect_links() {
    static EffectLinks links;
    return links;
}

void install_effect_links() {}
