// The desk reaching into the exam program's fixed windows.
#include "forms/Unit1.h"
