// Text of the marker call sent to the map page.
#pragma once

#include <QString>

namespace kolvex {

// "movpos(%f, %f)" of a position in decimal degrees: six decimals and a
// full stop whatever the process locale is, a space after the comma.
QString MarkerStatement(double latitude, double longitude);

} // namespace kolvex
