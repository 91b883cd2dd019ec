// The upper library includes the one it links.
#include "engine/Rule.h"
#include "ui/Look.h"
