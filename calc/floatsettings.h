#pragma once

namespace sandrel {

// Puts the floating-point unit into the one configuration the program computes under.
void establishFloatingPointSettings();

} // namespace sandrel
