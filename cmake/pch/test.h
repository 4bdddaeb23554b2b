// Precompiled once for every test program, with the test registry that
// replaces QTEST_MAIN (tests/main/TestRegistry.h).
#pragma once

#include "ui.h"

#include <QtTest>

#include "tests/main/TestRegistry.h"
