// Deliberately wrong: a second source beside main.cpp.
#include "app/Extra.h"
