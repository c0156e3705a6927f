#pragma once

#include <random>

namespace tonnix {

// Chance comes in through here, so that tests can play a known sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void reseedFromClock() = 0;
    // Uniform in [0, 1).
    virtual double next() = 0;
};

class ClockSeededRandom : public RandomSource {
public:
    void reseedFromClock() override;
    double next() override;

private:
    std::mt19937 engine{std::random_device{}()};
};

} // namespace tonnix
