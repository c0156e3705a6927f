#pragma once

// Qt's headers, compiled once for all test programs of a folder (tests/CMakeLists.txt).

#include <QtCore>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#ifdef QT_WIDGETS_LIB
#include <QtGui>
#include <QtWidgets>
#endif
