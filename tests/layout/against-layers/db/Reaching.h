#pragma once

// Deliberately wrong: the database layer reaching up into the windows.
#include "forms/Unit1.h"
