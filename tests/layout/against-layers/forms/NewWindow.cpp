// Deliberately wrong: a window of its own reaching the signed-in record through the login
// dialog's global instead of being given it.
#include "forms/Unit2.h"
