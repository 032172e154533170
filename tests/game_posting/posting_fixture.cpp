/*
 * Boots the game on a chosen platform, puts the scripted store into the wanted state and turns its
 * record into values the tests can compare. The state is set after booting, and forget() then
 * drops whatever the boot itself left in the store's record and the log.
 */
#include "tests/game_posting/posting_fixture.h"

#include "engine/platform/log.h"
#include "game/core/posting.h"

namespace posting_test {

void PostingFixture::boot_on(engine::PlatformKind platform, const Services& services,
                             const std::string& save_ini) {
  testing_support::BootOptions o;
  o.platform = platform;
  o.save_ini = save_ini;
  boot(o);
  set_services(services);
}

void PostingFixture::set_services(const Services& services) {
  engine::ScriptedStore& s = store();
  s.initialised = services.steam != Steam::Absent;
  s.stats_ready = services.steam == Steam::Ready;
  s.signed_in = services.signed_in;
  s.refuse_uploads = services.refuse_uploads;
}

void PostingFixture::forget() {
  store().calls.clear();
  engine::clear_log_lines();
}

Calls PostingFixture::calls() {
  Calls out;
  for (const engine::ScriptedStore::Call& c : store().calls)
    out.push_back({c.op, c.name, c.value});
  return out;
}

Calls PostingFixture::resolve(Calls expected) {
  for (Call& c : expected) {
    // "#24" becomes the identifier at index 23; a number outside the table makes at() throw.
    if (!c.name.empty() && c.name[0] == '#') c.name = android_id(std::stoi(c.name.substr(1)));
  }
  return expected;
}

const std::string& PostingFixture::android_id(int number) {
  return game::android_id_table(world()).entries().at(static_cast<size_t>(number - 1)).id;
}

}  // namespace posting_test
