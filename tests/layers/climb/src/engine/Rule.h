// A header of the bottom library that climbs to the one above it, which it does not link.
#pragma once

#include "ui/Look.h"
