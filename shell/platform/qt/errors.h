// The base object of the Qt window layer, its event handlers and its errors.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "shell/platform/resource_errors.h"

// The base of the layer's objects: what an event handler is given as sender.
using TObject = QObject;

// An event handler: called with the object that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;
