#pragma once
// The one seeded random generator of the whole game: the same seed and input give the same run.
#include <cstdint>
#include <initializer_list>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }
  // A real in [0, n).
  double random(double n) { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_) * n; }
  // A real in [lo, hi).
  double random_range(double lo, double hi) { return lo + random(hi - lo); }
  // A whole number in [0, n] (both ends included).
  long irandom(long n) { return irandom_range(0, n); }
  long irandom_range(long lo, long hi) {
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_int_distribution<long>(lo, hi)(gen_);
  }
  template <class T>
  T choose(std::initializer_list<T> values) {
    auto i = irandom(static_cast<long>(values.size()) - 1);
    return *(values.begin() + i);
  }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
