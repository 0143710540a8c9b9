// The replay fuzz target's entry, called by libFuzzer or by the corpus driver.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads `data` as kelvaron-replay reads its input and ticks one age through
// it, checking what the reckoning promises after every step. Aborts with a
// message on stderr when a promise is broken; always returns 0 otherwise.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
