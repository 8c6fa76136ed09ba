// The exam program's windows reaching into the desk.
#include "office/JournalPage.h"
