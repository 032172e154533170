// The hub gates as bare types, so the hubs can be placed and the hero can find its arrival gate
// before the gates' own behaviour exists. The gates' real classes replace this file.
#include "engine/core/registry.h"
#include "engine/core/instance.h"

namespace game {

#define YORVA_BARE_GATE(T)                 \
  class T : public engine::Instance {};    \
  ENGINE_OBJECT(T, engine::Instance)

YORVA_BARE_GATE(obj_hubgate0);
YORVA_BARE_GATE(obj_hubgate1);
YORVA_BARE_GATE(obj_hubgate2);
YORVA_BARE_GATE(obj_hubgate3);
YORVA_BARE_GATE(obj_hubgate4);
YORVA_BARE_GATE(obj_hubgate5);
YORVA_BARE_GATE(obj_hubgate6);
YORVA_BARE_GATE(obj_hubgate7);
YORVA_BARE_GATE(obj_hubgate8);
YORVA_BARE_GATE(obj_hubgate9);
YORVA_BARE_GATE(obj_hubgateFIN);
YORVA_BARE_GATE(obj_hubgate_ar);
YORVA_BARE_GATE(obj_hubgate_lol);
YORVA_BARE_GATE(obj_hubgate_lol2);
YORVA_BARE_GATE(obj_hubgate_extra);
YORVA_BARE_GATE(obj_hub2gate);
YORVA_BARE_GATE(obj_hubgate21);
YORVA_BARE_GATE(obj_hubgate22);
YORVA_BARE_GATE(obj_hubgate23);
YORVA_BARE_GATE(obj_hubgate24);
YORVA_BARE_GATE(obj_hubgate25);
YORVA_BARE_GATE(obj_hubgate2FIN);

#undef YORVA_BARE_GATE

}  // namespace game
