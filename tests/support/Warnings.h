#pragma once

#include <QStringList>

// Makes every Qt warning from here to the end of the running test function fail it, except the
// offscreen platform's notes that it cannot pass size hints on or raise a window (it has no
// window manager to ask; the program's calls are right on a real screen), and the messages
// that the regular expressions in `tolerated` match whole. Call it from init(): Qt Test forgets it after each test
// function. A warning a test expects is announced with QTest::ignoreMessage, which takes precedence.
void failOnUnexpectedWarnings(const QStringList& tolerated = {});
