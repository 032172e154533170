// The input-script reader on any bytes: a script reads or is refused with one short message
// naming its line, and every event it gives holds numbers that an input can have.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

bool sane(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<engine::ScriptedInput> script;
  try {
    script = engine::ScriptedInput::parse(text);
  } catch (const std::runtime_error& e) {
    require(std::strncmp(e.what(), "input script line ", 18) == 0);
    require(std::strlen(e.what()) < 300);
    return 0;
  }
  std::vector<engine::InputEvent> events;
  for (long step = 0; step < 64; ++step) script->poll(step, events);
  for (const engine::InputEvent& e : events) {
    require(sane(e.x, 100000) && sane(e.y, 100000) && sane(e.value, 1000));
    if (e.kind == engine::InputEvent::PadAxis) require(e.value >= -1 && e.value <= 1);
    require(e.device >= 0 && e.device < 4);
  }
  return 0;
}
