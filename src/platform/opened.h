#pragma once
// What opening a backend gives: the backend, or one line for the student saying why it did
// not open. Every backend's open() answers this way; none throws for a machine that lacks
// what it needs.

#include <memory>
#include <string>
#include <utility>

namespace tavorin {

template <class Backend>
class Opened {
 public:
  Opened(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}  // NOLINT: implicit

  static Opened failed(std::string why) {
    Opened result{nullptr};
    result.error_ = std::move(why);
    return result;
  }

  explicit operator bool() const { return backend_ != nullptr; }
  Backend& operator*() const { return *backend_; }
  Backend* operator->() const { return backend_.get(); }

  // Hands the backend over; nothing is left here.
  std::unique_ptr<Backend> take() { return std::move(backend_); }

  // Why it did not open; empty when it did.
  const std::string& error() const { return error_; }

 private:
  std::unique_ptr<Backend> backend_;
  std::string error_;
};

}  // namespace tavorin
