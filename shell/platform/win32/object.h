// The base object of the Win32 window layer.
#pragma once

#include <memory>
#include <vector>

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
