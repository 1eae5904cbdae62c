// The owners of the window system's objects that the front-ends create are
// the platform's own.
#pragma once

#include "platform/owners.h"
