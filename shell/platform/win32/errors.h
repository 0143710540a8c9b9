// The base object of the Win32 window layer, its event handlers and its errors.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "shell/platform/resource_errors.h"

// The base of the layer's objects: what an event handler is given as sender.
// An object made with an owner is destroyed with it.
class TObject {
 public:
  explicit TObject(TObject* owner = nullptr) {
    if (owner != nullptr) owner->owned_.emplace_back(this);
  }
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

 protected:
  // Destroys what this object owns, the latest made first.
  void destroy_owned() {
    while (!owned_.empty()) owned_.pop_back();
  }

 private:
  std::vector<std::unique_ptr<TObject>> owned_;
};

// An event handler: called with the object that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;
