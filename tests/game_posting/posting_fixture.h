#pragma once
// A headless game on a chosen platform with the scripted store set up as a given service state,
// and helpers to read back what reached the store and the log.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "tests/support/game_fixture.h"

namespace posting_test {

// How the store services stand for one case.
enum class Steam { Absent, NotReady, Ready };

struct Services {
  Steam steam = Steam::Ready;
  bool signed_in = true;      // Game Center / Google Play sign-in
  bool refuse_uploads = false;
};

// One call as the store saw it. A name "#n" stands for the n-th Google Play identifier of the
// shipped table, resolved by PostingFixture::resolve.
struct Call {
  std::string op;
  std::string name;
  double value = 0;
  bool operator==(const Call&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << c.op << "(" << c.name << ", " << c.value << ")";
}

using Calls = std::vector<Call>;
using Lines = std::vector<std::string>;

class PostingFixture : public testing_support::GameFixture {
 protected:
  void boot_on(engine::PlatformKind platform, const Services& services, const std::string& save_ini = "");
  // Sets the store's services as `services` says.
  void set_services(const Services& services);
  // Forgets what reached the store and the log so far.
  void forget();
  // The calls that reached the store since forget(), in order.
  Calls calls();
  // `expected` with each "#n" name replaced by the table's n-th identifier.
  Calls resolve(Calls expected);
  const std::string& android_id(int number);
};

}  // namespace posting_test
