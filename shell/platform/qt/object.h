// The base object of the Qt window layer: Qt's own.
#pragma once

#include <QObject>

using TObject = QObject;
