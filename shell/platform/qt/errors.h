// Errors raised by the window layer. Messages are UTF-8.
#pragma once

#include <QObject>
#include <functional>
#include <stdexcept>
#include <string>

// The base of the layer's objects: what an event handler is given as sender.
using TObject = QObject;

// An event handler: called with the object that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

// No system timer could be had.
class EOutOfResources : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Applying a stored property of the form resource failed.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
