#include "app/QmlSharedObjects.h"
